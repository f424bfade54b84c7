// What ends the desktop program from outside: SIGTERM and SIGINT at any moment, a display that does not
// answer at start-up, and a display that goes away. Before the first window is up there is no event loop
// to tell, so a signal ends the process at once (status 1); afterwards it reaches the loop through a
// descriptor, and the program closes its windows and ends as a close does (status 0).
#ifndef TALLIX_SDL_PROCESS_GUARD_H
#define TALLIX_SDL_PROCESS_GUARD_H

// How long start-up waits for the display to answer before it gives up.
constexpr int DisplayAnswerSeconds = 5;

// Installs the handlers (SIGTERM, SIGINT, and a DisplayAnswerSeconds alarm) for the process; messages to
// stderr start with "program: ". Call once, before the display is opened.
void GuardProcess(const char* program);
// The display has answered: the start-up alarm is off.
void DisplayAnswered();
// The first window is shown: from now on the first signal asks the event loop to end the program, and
// a second one ends it at once with status 0.
void WindowIsUp();
// Readable once a signal has asked the loop to end; -1 when GuardProcess has not run.
int QuitSignalDescriptor();
// Empties the descriptor; true when a signal had come.
bool TakeQuitSignal();
// The program name GuardProcess was given; nullptr when it has not run.
const char* GuardedProgram();

#endif  // TALLIX_SDL_PROCESS_GUARD_H
