// The driver's command language: parsing each line and turning it into backend events or output.
#include "script_driver.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <sstream>

#include "json_text.h"
#include "machine_state_json.h"
#include "platform.h"
#include "shell/face.h"
#include "tallix/calc.h"
#include "us_keyboard.h"

namespace {

std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

std::optional<int> Integer(const std::string& word) {
  if (word.empty()) return std::nullopt;
  char* end = nullptr;
  long value = std::strtol(word.c_str(), &end, 10);
  if (*end != '\0' || value < -32768 || value > 32767) return std::nullopt;
  return int(value);
}

// The rest of the line after the first occurrence of `word` and one blank, exactly as written.
std::string RestOfLine(const std::string& line, const std::string& word) {
  size_t start = line.find(word) + word.size();
  if (start < line.size() && line[start] == ' ') ++start;
  return line.substr(start);
}

std::string Trimmed(const std::string& text) {
  size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The start of a bad line as an error message shows it: at most kExcerptLength bytes (never half a UTF-8
// character), with control characters, NULs and the backslash escaped so that the message stays one
// readable line whatever the script held.
constexpr size_t kExcerptLength = 80;

std::string QuotedExcerpt(const std::string& line) {
  size_t length = std::min(line.size(), kExcerptLength);
  while (length < line.size() && length > 0 && (uint8_t(line[length]) & 0xC0) == 0x80) --length;
  std::string out;
  for (size_t i = 0; i < length; ++i) {
    uint8_t byte = uint8_t(line[i]);
    if (byte < 0x20 || byte == 0x7F || byte == '\\') {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02x", unsigned(byte));
      out += escape;
    } else {
      out += char(byte);
    }
  }
  if (length < line.size()) out += "...";
  return out;
}

}  // namespace

ScriptDriver::ScriptDriver(HeadlessBackend& backend, HINSTANCE instance, LineReader& script,
                           std::FILE* out)
    : backend_(backend), instance_(instance), script_(script), out_(out) {}

bool ScriptDriver::nextInput(BackendEvent*) {
  if (!laterStages_.empty()) {
    for (const BackendEvent& event : laterStages_.front()) backend_.push(event);
    laterStages_.pop_front();
    return true;
  }
  bool ranAny = false;
  while (!scriptEnded_) {
    // Before waiting for the next line, hand control back: the program waits for it instead, serving
    // the other instances of the program meanwhile.
    if (ranAny && !script_.ready()) return true;
    ranAny = true;
    if (!script_.next(&line_)) {
      scriptEnded_ = true;
      break;
    }
    ++lineNumber_;
    if (!line_.empty() && line_.back() == '\r') line_.pop_back();
    if (runLine(line_)) return true;
  }
  return closeWhatIsLeft();
}

bool ScriptDriver::closeWhatIsLeft() {
  std::vector<BackendWindow> open = backend_.windows();
  if (open.empty()) return false;
  if (open == lastCloseSeen_) {
    if (++fruitlessCloses_ >= 3) return false;
  } else {
    lastCloseSeen_ = open;
    fruitlessCloses_ = 0;
  }
  BackendEvent close;
  close.type = BackendEvent::Close;
  close.window = open.back();
  backend_.push(close);
  return true;
}

void ScriptDriver::fail(const std::string& reason) {
  std::fflush(out_);
  std::fprintf(stderr, "tallix-headless: line %d: %s: %s\n", lineNumber_, reason.c_str(),
               QuotedExcerpt(line_).c_str());
  std::fflush(stderr);
  // The program is in the middle of its message loop: end the process here rather than unwind through it.
  std::_Exit(2);
}

bool ScriptDriver::runLine(const std::string& line) {
  std::vector<std::string> words = Words(line);
  if (words.empty() || words[0][0] == '#') return false;
  const std::string& command = words[0];

  if (command == "press") {
    if (words.size() != 2) fail("press takes one KeyCode");
    std::optional<int> code = Integer(words[1]);
    std::optional<POINT> centre = code ? KeyCentre(*code) : std::nullopt;
    if (!centre) fail("no key has this KeyCode");
    pushAll(clickEvents(mainWindow(), centre->x, centre->y));
    return true;
  }
  if (command == "click" || command == "move") {
    if (words.size() != 3) fail(command + " takes X and Y");
    std::optional<int> x = Integer(words[1]), y = Integer(words[2]);
    if (!x || !y) fail("coordinates must be integers");
    std::vector<BackendEvent> events = clickEvents(activeWindow(), *x, *y);
    if (command == "move") events.resize(1);
    pushAll(events);
    return true;
  }
  if (command == "key") {
    if (words.size() != 2) fail("key takes one combination");
    const std::string& combo = words[1];
    // Prefixes are stepped over, not erased one by one: a line of many prefixes stays linear.
    uint16_t modifiers = 0;
    size_t at = 0;
    for (;;) {
      if (combo.compare(at, 5, "ctrl+") == 0) {
        modifiers |= BackendCtrl, at += 5;
      } else if (combo.compare(at, 6, "shift+") == 0) {
        modifiers |= BackendShift, at += 6;
      } else if (combo.compare(at, 4, "alt+") == 0) {
        modifiers |= BackendAlt, at += 4;
      } else {
        break;
      }
    }
    std::optional<KeyStroke> stroke = KeyNamed(combo.substr(at));
    if (!stroke) fail("unknown key");
    if (stroke->shift) modifiers |= BackendShift;
    pushAll(keyEvents(activeWindow(), stroke->key, modifiers));
    return true;
  }
  if (command == "type") {
    std::string text = RestOfLine(line, command);
    if (text.empty()) fail("type takes the text to type");
    // One key after the other, each handled before the next as when a person types.
    for (size_t i = 0; i < text.size(); ++i) {
      std::optional<KeyStroke> stroke = KeyTyping(text[i]);
      if (!stroke) fail("no key of the keyboard types '" + text.substr(i, 1) + "'");
      std::vector<BackendEvent> events =
          keyEvents(activeWindow(), stroke->key, stroke->shift ? uint16_t(BackendShift) : uint16_t(0));
      if (i == 0) pushAll(events);
      else laterStages_.push_back(events);
    }
    return true;
  }
  if (command == "menu") {
    if (words.size() < 3) fail("menu takes a popup and an item");
    std::string item = Trimmed(RestOfLine(RestOfLine(line, command), words[1]));
    Target main = mainWindow();
    POINT bar, entry;
    if (!main.hwnd || !PlatformMenuItemPoints(main.hwnd, words[1].c_str(), item.c_str(), &bar, &entry)) {
      fail("no such menu item");
    }
    pushAll(clickEvents(main, bar.x, bar.y));
    // The item is clicked once the program has opened the popup.
    laterStages_.push_back(clickEvents(main, entry.x, entry.y));
    return true;
  }
  if (command == "clipboard-set") {
    backend_.setClipboard(RestOfLine(line, command));
    return false;
  }
  if (command == "clipboard") {
    if (words.size() != 1) fail("clipboard takes nothing");
    printClipboard();
    return false;
  }
  if (command == "state") {
    if (words.size() != 1) fail("state takes nothing");
    printState();
    return false;
  }
  if (command == "screenshot") {
    std::string file = Trimmed(RestOfLine(line, command));
    if (file.empty()) fail("screenshot takes a file name");
    std::string why;
    if (!backend_.writePng(activeWindow().window, file, &why)) fail("cannot write the screenshot (" + why + ")");
    return false;
  }
  if (command == "focus-out" || command == "focus-in") {
    if (words.size() != 1) fail(command + " takes nothing");
    // The active window loses the keyboard focus to another program (as after Alt+Tab), or gets it back.
    BackendEvent focus;
    focus.type = command == "focus-out" ? BackendEvent::FocusOut : BackendEvent::FocusIn;
    focus.window = activeWindow().window;
    backend_.push(focus);
    return true;
  }
  if (command == "close") {
    if (words.size() != 1) fail("close takes nothing");
    BackendEvent close;
    close.type = BackendEvent::Close;
    close.window = activeWindow().window;
    backend_.push(close);
    return true;
  }
  fail("unknown command");
}

std::vector<BackendEvent> ScriptDriver::clickEvents(const Target& target, int x, int y) {
  BackendEvent event;
  event.x = target.clientX + x;
  event.y = target.clientY + y;
  // A point beyond the window's picture is on the desktop beside it: the events reach no window of
  // ours (window 0), though an open menu still sees the click that leaves it.
  bool inside = event.x >= 0 && event.y >= 0 && event.x < backend_.width(target.window) &&
                event.y < backend_.height(target.window);
  event.window = inside ? target.window : 0;
  event.button = 1;
  std::vector<BackendEvent> events;
  for (BackendEvent::Type type : {BackendEvent::MouseMove, BackendEvent::MouseDown, BackendEvent::MouseUp}) {
    event.type = type;
    events.push_back(event);
  }
  return events;
}

std::vector<BackendEvent> ScriptDriver::keyEvents(const Target& target, uint16_t key, uint16_t modifiers) {
  BackendEvent event;
  event.window = target.window;
  event.key = key;
  event.modifiers = modifiers;
  event.type = BackendEvent::KeyDown;
  event.character = CharacterOf(key, modifiers);
  std::vector<BackendEvent> events{event};
  event.type = BackendEvent::KeyUp;
  event.character = 0;
  events.push_back(event);
  return events;
}

void ScriptDriver::pushAll(const std::vector<BackendEvent>& events) {
  for (const BackendEvent& event : events) backend_.push(event);
}

// The top-level window behind a native window, with where its client area starts in the picture.
ScriptDriver::Target ScriptDriver::targetFor(BackendWindow window) {
  Target target;
  target.window = window;
  target.hwnd = PlatformWindowOf(window);
  if (target.hwnd) PlatformNativeWindow(target.hwnd, &target.clientX, &target.clientY);
  return target;
}

ScriptDriver::Target ScriptDriver::mainWindow() {
  std::vector<BackendWindow> open = backend_.windows();
  return open.empty() ? Target{} : targetFor(open.front());
}

ScriptDriver::Target ScriptDriver::activeWindow() {
  std::vector<BackendWindow> open = backend_.windows();
  return open.empty() ? Target{} : targetFor(open.back());
}

void ScriptDriver::printState() {
  std::fprintf(out_, "%s\n", MachineStateJson(instance_).c_str());
  std::fflush(out_);
}

void ScriptDriver::printClipboard() {
  std::optional<std::string> text = backend_.clipboard();
  std::fprintf(out_, "{\"clipboard\": %s}\n", text ? JsonString(*text).c_str() : "null");
  std::fflush(out_);
}
