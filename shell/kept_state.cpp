// The engine's registers and modes into and out of the state file. Only what a user set on purpose is
// kept: a pending error, an open entry, the prefixes and a digit prompt all start afresh.
#include "shell/kept_state.h"

#include <cstdio>

#include "shell/state_file.h"
#include "tallix/calc.h"

namespace {

bool Keeping = false;
std::string Folder;
std::function<std::string()> Reader;   // set when a store stands in for the file
std::string Where;
std::string Program;

StateRead ReadThroughStore(KeptState* state, std::string* why) {
  std::string text = Reader();
  if (text.empty()) return StateRead::Missing;
  std::optional<KeptState> parsed = ParseKeptState(text, why);
  if (!parsed) return StateRead::Unusable;
  *state = *parsed;
  return StateRead::Read;
}

KeptState CurrentState() {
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

}  // namespace

void KeepStateIn(const std::string& folder, const std::string& program) {
  Keeping = true;
  Folder = folder;
  Reader = nullptr;
  Where = folder + "/state";
  Program = program;
}

void KeepStateThrough(std::function<std::string()> read, const std::string& where, const std::string& program) {
  Keeping = true;
  Reader = std::move(read);
  Where = where;
  Program = program;
}

std::string KeptStateText() { return FormatKeptState(CurrentState()); }

void RestoreKeptState() {
  if (!Keeping) return;
  KeptState kept;
  std::string why;
  switch (Reader ? ReadThroughStore(&kept, &why) : ReadKeptStateFile(Folder, &kept, &why)) {
    case StateRead::Missing:
      return;
    case StateRead::Unusable:
      std::fprintf(stderr, "%s: not using the kept state in %s (%s); starting fresh\n", Program.c_str(),
                   Where.c_str(), why.c_str());
      return;
    case StateRead::Read:
      break;
  }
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

bool SaveKeptState() {
  if (!Keeping || Reader) return true;
  std::string why;
  if (WriteKeptStateFile(Folder, CurrentState(), &why)) return true;
  std::fprintf(stderr, "%s: the state was not kept: %s\n", Program.c_str(), why.c_str());
  return false;
}
