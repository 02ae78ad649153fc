// Reading the input script into events (the language is in glut_events.h).
#include <ctype.h>
#include <errno.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <sstream>

#include "glut/glut_error.h"
#include "glut/glut_events.h"
#include "glut/glut_state.h"

namespace {

struct Name {
  const char *name;
  int code;
};

// Names for keys that have no single printable character. They are looked up without regard to
// case, as all the tables are.
constexpr Name kKeyNames[] = {{"esc", 27}, {"space", ' '}, {"enter", '\r'}, {"return", '\r'},
                              {"tab", '\t'}, {"backspace", 8}, {"delete", 127}};

constexpr Name kSpecialNames[] = {
    {"f1", GLUT_KEY_F1}, {"f2", GLUT_KEY_F2}, {"f3", GLUT_KEY_F3}, {"f4", GLUT_KEY_F4},
    {"f5", GLUT_KEY_F5}, {"f6", GLUT_KEY_F6}, {"f7", GLUT_KEY_F7}, {"f8", GLUT_KEY_F8},
    {"f9", GLUT_KEY_F9}, {"f10", GLUT_KEY_F10}, {"f11", GLUT_KEY_F11}, {"f12", GLUT_KEY_F12},
    {"left", GLUT_KEY_LEFT}, {"up", GLUT_KEY_UP}, {"right", GLUT_KEY_RIGHT},
    {"down", GLUT_KEY_DOWN}, {"pageup", GLUT_KEY_PAGE_UP}, {"pagedown", GLUT_KEY_PAGE_DOWN},
    {"home", GLUT_KEY_HOME}, {"end", GLUT_KEY_END}, {"insert", GLUT_KEY_INSERT}};

constexpr Name kButtonNames[] = {
    {"left", GLUT_LEFT_BUTTON}, {"middle", GLUT_MIDDLE_BUTTON}, {"right", GLUT_RIGHT_BUTTON}};

constexpr Name kModifierNames[] = {
    {"shift", GLUT_ACTIVE_SHIFT}, {"ctrl", GLUT_ACTIVE_CTRL}, {"alt", GLUT_ACTIVE_ALT}};

// Scans the table in order and returns the first code whose name matches; -1 means none did.
template <size_t N>
int Find(const Name (&names)[N], const std::string &word) {
  for (const Name &n : names)
    if (strcasecmp(n.name, word.c_str()) == 0) return n.code;
  return -1;
}

class LineReader {
 public:
  LineReader(const std::string &line, const std::string &source, int number)
      : in_(line), source_(source), number_(number) {}

  [[noreturn]] void Fail(const char *why) {
    GlutFatal("%s line %d: %s.", source_.c_str(), number_, why);
  }
  std::string Word(const char *what) {
    std::string word;
    if (!(in_ >> word)) Fail(what);
    return word;
  }
  // Accepts only a whole decimal word from -1000000000 to 1000000000; "12x" or "5000000000" is
  // fatal.
  int64_t Number(const char *what) {
    const std::string word = Word(what);
    char *end = nullptr;
    errno = 0;
    const long long value = strtoll(word.c_str(), &end, 10);
    if (errno || *end != '\0' || value < -1000000000LL || value > 1000000000LL) Fail(what);
    return value;
  }
  // Takes the rest of the line, so menu labels may hold spaces. Leading blanks and trailing blanks
  // and '\r' are trimmed.
  std::string Rest() {
    std::string rest;
    std::getline(in_, rest);
    const size_t start = rest.find_first_not_of(" \t");
    const size_t end = rest.find_last_not_of(" \t\r");
    return start == std::string::npos ? std::string() : rest.substr(start, end - start + 1);
  }
  void End() {
    std::string extra;
    if (in_ >> extra) Fail("more than the event takes");
  }

  // A name after its modifiers ("ctrl+shift+a"); '+' alone is a key.
  std::string Modified(const char *what, int *modifiers) {
    std::string word = Word(what);
    // Strips one known modifier prefix per round while text follows the '+'. "ctrl+shift+a" leaves
    // "a", and "ctrl++" leaves "+" with ctrl. An unknown prefix stops the loop with the word
    // whole, as in "x+y".
    for (size_t plus; word.size() > 1 && (plus = word.find('+')) != std::string::npos &&
                      plus + 1 < word.size();) {
      const int modifier = Find(kModifierNames, word.substr(0, plus));
      if (modifier < 0) break;
      *modifiers |= modifier;
      word.erase(0, plus + 1);
    }
    return word;
  }

 private:
  std::istringstream in_;
  const std::string &source_;
  int number_;
};

// A key as a program hears it: the character with shift and control applied.
int KeyCode(LineReader &r, int *modifiers) {
  const std::string word = r.Modified("a key", modifiers);
  // A single character is its own code; longer words must be in kKeyNames.
  int code = word.size() == 1 ? (unsigned char)word[0] : Find(kKeyNames, word);
  if (code < 0) r.Fail("not a key");
  // An uppercase letter implies shift, and shift raises lowercase letters. ctrl then maps a letter
  // to its control code: ctrl+a gives 'A' & 0x1F = 1. Shift leaves digits and punctuation as they
  // are.
  if (isupper(code)) *modifiers |= GLUT_ACTIVE_SHIFT;
  if ((*modifiers & GLUT_ACTIVE_SHIFT) && islower(code)) code = toupper(code);
  if ((*modifiers & GLUT_ACTIVE_CTRL) && isalpha(code)) code = toupper(code) & 0x1F;
  return code;
}

void ReadPlace(LineReader &r, GlutEvent *e) {
  e->x = int(r.Number("an x"));
  e->y = int(r.Number("a y"));
  e->placed = true;
}

// One line's events (a press and a release are two).
void ReadEvent(LineReader &r, GlutEvent e, std::vector<GlutEvent> *out) {
  const std::string what = r.Word("an event");
  // For key, special and click, the second event is the release: a copy of the filled-in press
  // with only its kind or state changed.
  GlutEvent second = e;
  bool pair = false;
  if (what == "key" || what == "keydown" || what == "keyup") {
    e.code = KeyCode(r, &e.modifiers);
    e.kind = what == "keyup" ? GlutEventKind::kKeyUp : GlutEventKind::kKeyDown;
    pair = what == "key";
    second = e, second.kind = GlutEventKind::kKeyUp;
  } else if (what == "special" || what == "specialdown" || what == "specialup") {
    e.code = Find(kSpecialNames, r.Modified("a special key", &e.modifiers));
    if (e.code < 0) r.Fail("not a special key");
    e.kind = what == "specialup" ? GlutEventKind::kSpecialUp : GlutEventKind::kSpecialDown;
    pair = what == "special";
    second = e, second.kind = GlutEventKind::kSpecialUp;
  } else if (what == "mouse" || what == "click") {
    e.kind = GlutEventKind::kMouse;
    e.code = Find(kButtonNames, r.Modified("a button", &e.modifiers));
    if (e.code < 0) r.Fail("not a mouse button");
    // click never sets state, so its first event keeps the default 0, which GLUT defines as
    // GLUT_DOWN.
    if (what == "mouse") {
      const std::string state = r.Word("down or up");
      if (state != "down" && state != "up") r.Fail("a button goes down or up");
      e.state = state == "down" ? GLUT_DOWN : GLUT_UP;
    }
    ReadPlace(r, &e);
    pair = what == "click";
    second = e, second.state = GLUT_UP;
  } else if (what == "move") {
    e.kind = GlutEventKind::kMove;
    ReadPlace(r, &e);
  } else if (what == "enter" || what == "leave") {
    e.kind = what == "enter" ? GlutEventKind::kEnter : GlutEventKind::kLeave;
  } else if (what == "menu") {
    e.kind = GlutEventKind::kMenu;
    // The menu button takes no modifiers, unlike mouse and click.
    e.code = Find(kButtonNames, r.Word("a button"));
    if (e.code < 0) r.Fail("not a mouse button");
    e.path = r.Rest();
    if (e.path.empty()) r.Fail("a menu choice needs the entry's label");
  } else if (what == "reshape" || what == "position") {
    e.kind = what == "reshape" ? GlutEventKind::kReshape : GlutEventKind::kPosition;
    ReadPlace(r, &e);
    if (e.kind == GlutEventKind::kReshape && (e.x <= 0 || e.y <= 0)) r.Fail("a window has a size");
  } else if (what == "hide" || what == "show") {
    e.kind = what == "hide" ? GlutEventKind::kHide : GlutEventKind::kShow;
  } else {
    r.Fail("not an event");
  }
  // A menu line was consumed whole by Rest, so there is nothing left to check.
  if (e.kind != GlutEventKind::kMenu) r.End();
  out->push_back(e);
  if (pair) out->push_back(second);
}

}  // namespace

std::vector<GlutEvent> GlutParseEvents(const std::string &text, const std::string &source) {
  std::vector<GlutEvent> events;
  std::istringstream lines(text);
  std::string line;
  for (int number = 1; std::getline(lines, line); number++) {
    // '#' opens a comment only at the start of a line or after a blank, and not when a digit
    // follows. "3 menu right #2" keeps "#2", while "3 key a # note" drops the note.
    if (const size_t hash = line.find('#'); hash != std::string::npos) {
      // '#' starts a comment, except as a menu item's number ("#2").
      if (hash == 0 || isspace((unsigned char)line[hash - 1])) {
        const bool itemNumber = hash + 1 < line.size() && isdigit((unsigned char)line[hash + 1]);
        if (!itemNumber) line.erase(hash);
      }
    }
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    LineReader r(line, source, number);
    GlutEvent e;
    e.line = number;
    e.frame = r.Number("a frame number");
    if (e.frame < 0) r.Fail("frames count from 0");
    // The second word is peeked from a separate stream, and only an '@' word is then consumed from
    // r. "@0", "@x" or "@3z" is fatal.
    std::istringstream peek(line);
    std::string frameWord, next;
    peek >> frameWord >> next;
    if (!next.empty() && next[0] == '@') {
      r.Word("a window");
      char *end = nullptr;
      e.window = int(strtol(next.c_str() + 1, &end, 10));
      if (*end != '\0' || e.window <= 0) r.Fail("@ takes a window id");
    }
    ReadEvent(r, e, &events);
  }
  // Lines need not be in frame order; the stable sort keeps the written order among events of the
  // same frame.
  std::stable_sort(events.begin(), events.end(),
                   [](const GlutEvent &a, const GlutEvent &b) { return a.frame < b.frame; });
  return events;
}
