// PressKey and DispatchKey: the "f" prefix, the error-clearing step and the routing of every KeyCode in
// both shift states to its action. The actions themselves live in the operation files and entry line.
#include <tallix/calc.h>

#include "operations.h"

namespace {

// The common shape of most keys: end the entry, act, show X.
template <typename F>
void EndEntryActRefresh(F action) {
  EntryActive = 0;
  action();
  Refresh();
}

void SelectDisplayMode(int16_t mode) {
  EntryActive = 0;
  DisplayMode = mode;
  DigitPrompt = 1;
}

void DispatchUnshifted(KeyCode key) {
  switch (key) {
    case 101: EndEntryActRefresh(RollDown); break;
    case 102: EndEntryActRefresh(SwapXY); break;
    case 103:
      if (EntryActive) {
        Backspace();
      } else {
        ClearEntry();
        X = 0.0;
        Refresh();
      }
      break;
    case 104:
      if (EntryActive) {
        EntryActive = 0;
      } else {
        Lift(X);
      }
      Refresh();
      break;
    case 105: EndEntryActRefresh(OpAdd); break;
    case 106: EnterChar('0'); break;
    case 107: EnterChar('.'); break;
    case 108:
      if (EntryActive) {
        ChangeEntrySign();
      } else {
        X = -X;
        Refresh();
      }
      break;
    case 109: EndEntryActRefresh(OpFactorial); break;
    case 110: EndEntryActRefresh([] { NumberBase = 10; }); break;
    case 111: EndEntryActRefresh([] { NumberBase = 16; }); break;
    case 112: EndEntryActRefresh([] { NumberBase = 2; }); break;
    case 114: EndEntryActRefresh(OpSubtract); break;
    case 115: EnterChar('1'); break;
    case 116: EnterChar('2'); break;
    case 117: EnterChar('3'); break;
    case 118: EndEntryActRefresh(OpExp); break;
    case 119: EndEntryActRefresh(OpPow10); break;
    case 120: EndEntryActRefresh(OpPower); break;
    case 121: EndEntryActRefresh(OpReciprocal); break;
    case 122:
      // The exponent mark exists only in decimal entry; in bases 16 and 2 EEX is inert.
      if (NumberBase == 10) EnterChar('X');
      break;
    case 123: EndEntryActRefresh(OpMultiply); break;
    case 124: EnterChar('4'); break;
    case 125: EnterChar('5'); break;
    case 126: EnterChar('6'); break;
    case 127: EndEntryActRefresh(OpSqrt); break;
    case 128: HypFlag = HypFlag ? 0 : 1; break;
    case 129: EndEntryActRefresh(OpSin); break;
    case 130: EndEntryActRefresh(OpCos); break;
    case 131: EndEntryActRefresh(OpTan); break;
    case 132: EndEntryActRefresh(OpDivide); break;
    case 133: EnterChar('7'); break;
    case 134: EnterChar('8'); break;
    case 135: EnterChar('9'); break;
    case 142: EnterChar('A'); break;
    case 143: EnterChar('B'); break;
    case 144: EnterChar('C'); break;
    case 151: EnterChar('D'); break;
    case 152: EnterChar('E'); break;
    case 153: EnterChar('F'); break;
    default: break;  // positions without a key
  }
}

void DispatchShifted(KeyCode key) {
  switch (key) {
    case 101: EndEntryActRefresh(RollUp); break;
    case 103: EndEntryActRefresh(OpRandom); break;
    case 104: DispatchUnshifted(key); break;  // ENTER has no second function
    case 105: EndEntryActRefresh(OpShiftLeft); break;
    case 106: EndEntryActRefresh(OpShiftRight); break;
    case 109: EndEntryActRefresh(OpAbs); break;
    case 110: EndEntryActRefresh(OpInt); break;
    case 111: EndEntryActRefresh(OpRnd); break;
    case 112: DispatchUnshifted(key); break;  // nor has BIN
    case 114: EndEntryActRefresh(OpAnd); break;
    case 115: EndEntryActRefresh(OpOr); break;
    case 116: EndEntryActRefresh(OpXor); break;
    case 117: EndEntryActRefresh(OpNot); break;
    case 118: EndEntryActRefresh(OpLn); break;
    case 119: EndEntryActRefresh(OpLog10); break;
    case 120: EndEntryActRefresh(OpPercent); break;
    case 121: EndEntryActRefresh(OpDeltaPercent); break;
    case 122: EndEntryActRefresh(OpPi); break;
    // FIX, SCI and ENG leave the display alone: the digit that answers the prompt refreshes it.
    case 123: SelectDisplayMode(0); break;
    case 124: SelectDisplayMode(1); break;
    case 125: SelectDisplayMode(2); break;
    case 127: EndEntryActRefresh(OpSquare); break;
    case 129: EndEntryActRefresh(OpAsin); break;
    case 130: EndEntryActRefresh(OpAcos); break;
    case 131: EndEntryActRefresh(OpAtan); break;
    case 132: EndEntryActRefresh([] { AngleMode = 0; }); break;
    case 133: EndEntryActRefresh([] { AngleMode = 1; }); break;
    case 134: EndEntryActRefresh([] { AngleMode = 2; }); break;
    default: break;  // no second function; an entry in progress stays open
  }
}

}  // namespace

void PressKey(KeyCode key) {
  if (key == 100) {
    ShiftFlag = ShiftFlag ? 0 : 1;
    return;
  }
  DispatchKey(key);
  ShiftFlag = 0;
}

void DispatchKey(KeyCode key) {
  if (ErrorId != 0) {
    // A key pressed while a message shows only takes the message away; HypFlag survives it.
    ErrorId = 0;
    Refresh();
    return;
  }
  if (key >= 101 && key <= 153) {
    if (ShiftFlag) {
      DispatchShifted(key);
    } else {
      DispatchUnshifted(key);
    }
  }
  if (key != 128) HypFlag = 0;
}
