// The calculator core's public interface: the machine state of one calculator and every operation that the
// shell (and a test) may call. The core never touches a window or the platform; it turns KeyCodes into
// register values, mode flags, ErrorId and DisplayText. The shell decides what to repaint afterwards.
//
// All state is plain globals, one set per process (one calculator per process). Flags hold 0 or 1.
#ifndef TALLIX_CALC_H
#define TALLIX_CALC_H

#include <cstdint>

// ---- Machine state -------------------------------------------------------------------------------------

// The register stack. X is shown in the display and is the right operand of two-operand keys.
extern double X, Y, Z, T;

extern int16_t ShiftFlag;      // 1 while the "f" prefix is active; written by PressKey only
extern int16_t HypFlag;        // 1 while HYP is active; DispatchKey clears it after every key but HYP
extern int16_t AngleMode;      // 0 degrees, 1 radians, 2 grads
extern int16_t NumberBase;     // 10, 16 or 2
extern int16_t DisplayMode;    // 0 Fix, 1 Sci, 2 Eng
extern int16_t DisplayDigits;  // digits of the display formats, 0 to 9
extern int16_t DigitPrompt;    // 1 from FIX, SCI or ENG until a digit answers
extern int16_t EntryActive;    // 1 while a number is being typed into DisplayText
extern int16_t ErrorId;        // 0, or the string id (100..107) of the message the display shows

extern double PiValue;         // 2 * acos(0), set by InitEngine

// The display text: the entry line while a number is typed, else X formatted by Refresh.
// Always NUL-terminated within its 60 bytes; every writer keeps to at most 59 characters.
constexpr int DisplayTextSize = 60;
extern char DisplayText[DisplayTextSize];

extern uint32_t RandomState;   // state of NextRandom; 1 at program start, never reseeded

// ---- Stack movements (never fail, touch no flag and no text) ------------------------------------------

void Lift(double value);  // T <- Z, Z <- Y, Y <- X, X <- value (value read before anything moves)
void Drop(double result); // X <- result, Y <- Z, Z <- T; T keeps its value
void RollDown();          // X <- Y, Y <- Z, Z <- T, T <- old X
void RollUp();            // X <- old T, T <- Z, Z <- Y, Y <- old X
void SwapXY();            // X and Y exchange values

// The 16-bit view of a register: NaN and values above 32767 give 32767, values below -32768 give -32768,
// everything else is truncated toward zero.
int16_t ToInt16(double x);

// Prepares the state at start-up: EntryActive 0, ErrorId 0, DisplayText "0.", PiValue 2 * acos(0).
void InitEngine();

// ---- Keys ----------------------------------------------------------------------------------------------

// A key position: 100 + 9 * row + column, row 0 at the bottom, column 0 at the left (100..153).
using KeyCode = int16_t;

// One key press as the window delivers it: KeyCode 100 toggles ShiftFlag; any other runs DispatchKey and
// then clears ShiftFlag.
void PressKey(KeyCode key);

// The dispatcher proper: clears a pending error (and does nothing else), or performs the key's action in
// the column ShiftFlag selects; then clears HypFlag unless the key is HYP (128). Never changes ShiftFlag.
// KeyCodes outside 101..153 only clear HypFlag.
void DispatchKey(KeyCode key);

// ---- Entry line (the text lives in DisplayText; X follows it after every edit) -------------------------

// Types ch ('0'..'9', 'A'..'F', '.', or 'X' for the exponent mark; anything else is ignored): ignored
// when the current base does not allow it; while a digit prompt is pending, '0'..'9' set DisplayDigits
// and any other character but '.' is ignored; otherwise starts an entry (Lift(0.0)) when none is open
// and appends within the length limit.
void EnterChar(char ch);
// CHS during an entry: the exponent's sign, else the number's. A '-' that would not fit the 59
// characters of DisplayText leaves text and X as they are.
void ChangeEntrySign();
void Backspace();         // removes the last character; an emptied entry ends with X = 0
void ClearEntry();        // EntryActive <- 0, DisplayText <- ""
void ParseEntry();        // X <- DisplayText read in NumberBase; never fails

// Formats X into DisplayText by NumberBase, EntryActive, DisplayMode and DisplayDigits. The entry-active
// form of a value whose fixed text would exceed 59 characters is the exponent form with 9 decimals.
void Refresh();

// ---- Scientific helpers --------------------------------------------------------------------------------

double ToRadians(double angle);   // AngleMode unit to radians
double FromRadians(double r);     // radians to the AngleMode unit
double Factorial(double x);       // product of floor(x) down to 1; 1 for x below 1; ends once infinite
int16_t NextRandom();             // next draw 0..32767 of the linear congruential generator

// ---- Math failures -------------------------------------------------------------------------------------

// The failure kinds the math layer reports.
enum MathErrorKind : int16_t {
  DOMAIN = 1,     // argument outside the function's domain
  SING = 2,       // singularity
  OVERFLOW = 3,   // result too large for a double
  UNDERFLOW = 4,  // result too small for a double
  TLOSS = 5,      // total loss of significance
  PLOSS = 6,      // partial loss of significance
};

// What the math layer hands to MathErrorHook when a function fails.
struct MathErrorRecord {
  int16_t kind;       // one of MathErrorKind (the hook also accepts other values and ignores them)
  const char* name;   // the failing function: "sqrt", "pow", "log", ...
  double arg1;        // first argument
  double arg2;        // second argument (pow only)
  double retval;      // the value the function returns; the hook may replace it
};

// Sets ErrorId from the record's kind (DOMAIN 102, SING 103 and result 0.0, OVERFLOW 104, UNDERFLOW 107,
// TLOSS 106, PLOSS 105; any other kind changes nothing). Returns 1: the failure is handled.
int MathErrorHook(MathErrorRecord* record);

#endif  // TALLIX_CALC_H
