// The engine's registers and modes into and out of the kept state. Only what a user set on purpose is
// kept: a pending error, an open entry, the prefixes and a digit prompt all start afresh.
#include "shell/kept_state.h"

#include "tallix/calc.h"

namespace {

std::function<std::optional<KeptState>()> Restore;
std::function<bool(const KeptState&)> Keep;

}  // namespace

void KeepStateThrough(std::function<std::optional<KeptState>()> restore,
                      std::function<bool(const KeptState&)> keep) {
  Restore = std::move(restore);
  Keep = std::move(keep);
}

void RestoreKeptState() {
  if (!Restore) return;
  std::optional<KeptState> restored = Restore();
  if (!restored) return;
  const KeptState& kept = *restored;
  X = kept.x;
  Y = kept.y;
  Z = kept.z;
  T = kept.t;
  AngleMode = kept.angleMode;
  NumberBase = kept.numberBase;
  DisplayMode = kept.displayMode;
  DisplayDigits = kept.displayDigits;
  ShiftFlag = 0;
  HypFlag = 0;
  DigitPrompt = 0;
  EntryActive = 0;
  ErrorId = 0;
  Refresh();
}

KeptState CurrentKeptState() {
  KeptState state;
  state.x = X;
  state.y = Y;
  state.z = Z;
  state.t = T;
  state.angleMode = AngleMode;
  state.numberBase = NumberBase;
  state.displayMode = DisplayMode;
  state.displayDigits = DisplayDigits;
  return state;
}

bool SaveKeptState() { return !Keep || Keep(CurrentKeptState()); }
