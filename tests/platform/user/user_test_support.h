// What the USER tests share: a platform started on a headless backend, a small set of resources, a
// recording window procedure and helpers that queue backend input.
#ifndef TALLIX_TESTS_USER_TEST_SUPPORT_H
#define TALLIX_TESTS_USER_TEST_SUPPORT_H

#include <gtest/gtest.h>

#include <vector>

#include "headless.h"
#include "platform.h"
#include "win16.h"
#include "win16res.h"

// Commands of the test menu and accelerator table.
constexpr UINT kCmdOpen = 10, kCmdExit = 11, kCmdAbout = 20, kCmdCtrlIns = 30, kCmdShiftIns = 31;
constexpr int kTestButtonId = 5;   // the dialog's third button

// What the recording window procedure saw.
struct Seen {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

// Starts the platform on a fresh headless backend with the test resources registered, and stops it.
class UserTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A shown, painted window of class "TEST" (menu, red background): client 200 x 100.
  HWND makeWindow(bool withMenu = true);
  BackendWindow native(HWND hwnd) const;
  int clientTop(HWND hwnd) const;   // where the client area starts in the picture

  // Queued backend input, in client coordinates of hwnd (negative y reaches the menu bar).
  void click(HWND hwnd, int x, int y);
  void key(WORD vk, uint16_t modifiers = 0, BackendWindow window = 0);
  void closeButton(HWND hwnd);
  // The GetMessage / TranslateAccelerator / DispatchMessage loop; returns the WM_QUIT wParam.
  int runLoop(HWND accelWindow = HWND(), HACCEL accel = HACCEL());
  std::vector<UINT> commands() const;   // wParams of the WM_COMMANDs seen, in order

  HeadlessBackend backend;
  HINSTANCE instance;
};

// The record of every message the test window procedure got since SetUp.
std::vector<Seen>& SeenMessages();
LRESULT CALLBACK RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
extern const ResourceSet kTestResources;

#endif  // TALLIX_TESTS_USER_TEST_SUPPORT_H
