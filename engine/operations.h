// The key operations that DispatchKey routes to: each acts on the registers and may set ErrorId;
// EntryActive, Refresh and HypFlag are the dispatcher's business.
#ifndef TALLIX_ENGINE_OPERATIONS_H
#define TALLIX_ENGINE_OPERATIONS_H

// Plain arithmetic (arithmetic.cpp).
void OpAdd();
void OpSubtract();
void OpMultiply();
void OpDivide();

// The result of plain arithmetic on finite operands kept within the double range: a result that is no
// longer finite sets ErrorId 104 and becomes the largest finite double of its sign. Results of operands
// that were already infinite or NaN pass unchanged, and so does underflow.
double KeepInRange(double result, double a, double b);

// Scientific keys (scientific.cpp).
void OpFactorial();
void OpAbs();
void OpInt();
void OpRnd();
void OpExp();
void OpLn();
void OpPow10();
void OpLog10();
void OpPower();
void OpPercent();
void OpReciprocal();
void OpDeltaPercent();
void OpPi();
void OpSqrt();
void OpSquare();
void OpSin();
void OpAsin();
void OpCos();
void OpAcos();
void OpTan();
void OpAtan();
void OpRandom();

// Integer keys on the 16-bit view (bitwise.cpp).
void OpShiftLeft();
void OpShiftRight();
void OpAnd();
void OpOr();
void OpXor();
void OpNot();

#endif  // TALLIX_ENGINE_OPERATIONS_H
