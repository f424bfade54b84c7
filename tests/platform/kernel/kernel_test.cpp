// KERNEL: the one instance, and local and global memory blocks.
#include <cstring>

#include "user_test_support.h"

using KernelTest = UserTest;

TEST_F(KernelTest, EveryProcessIsTheFirstAndOnlyInstance) {
  EXPECT_TRUE(instance);
  EXPECT_EQ(GetModuleUsage(instance), 1);
  // A value one past the real handle names no instance, so its usage count is 0.
  EXPECT_EQ(GetModuleUsage(HINSTANCE(uint16_t(instance.value + 1))), 0);
  WORD word = 0x1234;
  // The pointer gives both the place to read in the named instance and the place to write here, so
  // asking the program's own instance returns the byte count and leaves the word unchanged.
  EXPECT_EQ(GetInstanceData(instance, reinterpret_cast<BYTE*>(&word), 2), 2);
  EXPECT_EQ(word, 0x1234);
  EXPECT_EQ(GetInstanceData(HINSTANCE(), reinterpret_cast<BYTE*>(&word), 2), 0);
}

TEST_F(KernelTest, GlobalBlocksAreZeroedKeepTheirSizeAndFailForAbsurdSizes) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 20);
  ASSERT_TRUE(block);
  EXPECT_EQ(GlobalSize(block), 20u);
  auto* bytes = static_cast<unsigned char*>(GlobalLock(block));
  ASSERT_NE(bytes, nullptr);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(bytes[i], 0) << i;
  lstrcpy(reinterpret_cast<char*>(bytes), "12.5");
  EXPECT_EQ(lstrlen(reinterpret_cast<char*>(bytes)), 4);
  // False is the good result here: the single lock is gone and the count is back at zero.
  EXPECT_FALSE(GlobalUnlock(block));
  // GlobalFree returns a null handle on success and the handle itself on failure, so the second
  // free below must give the block back.
  EXPECT_FALSE(GlobalFree(block));
  EXPECT_EQ(GlobalLock(block), nullptr);
  EXPECT_EQ(GlobalFree(block), block);

  // Adding even one byte to 0xFFFFFFFF in 32 bits would wrap to 0, so a size check has to come
  // before such arithmetic.
  EXPECT_FALSE(GlobalAlloc(GMEM_MOVEABLE, 0xFFFFFFFFu));
  EXPECT_FALSE(GlobalAlloc(GMEM_FIXED, 0x7FFFFFFFu));
}

TEST_F(KernelTest, LocalBlocksFailForNothingAndAreFreedOnce) {
  EXPECT_FALSE(LocalAlloc(LMEM_ZEROINIT, 0));
  HLOCAL block = LocalAlloc(LMEM_ZEROINIT, sizeof(WNDCLASS));
  ASSERT_TRUE(block);
  auto* wc = static_cast<WNDCLASS*>(LocalLock(block));
  ASSERT_NE(wc, nullptr);
  EXPECT_EQ(wc->lpfnWndProc, nullptr);
  EXPECT_EQ(wc->style, 0);
  LocalUnlock(block);
  // As with global blocks, null means freed and the returned handle means refused.
  EXPECT_FALSE(LocalFree(block));
  EXPECT_EQ(LocalFree(block), block);
}

TEST_F(KernelTest, ProcedureInstancesAreTheProceduresThemselves) {
  FARPROC proc = reinterpret_cast<FARPROC>(&RecordingProc);
  EXPECT_EQ(MakeProcInstance(proc, instance), proc);
}

TEST_F(KernelTest, StopFreesEveryBlockSoAStartBeginsEmpty) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 8);
  ASSERT_TRUE(block);
  PlatformStop();
  instance = PlatformStart(backend.table(), PlatformOptions{});
  // The handle predates the restart, so size 0 and a null lock show that it no longer names a
  // block.
  EXPECT_EQ(GlobalSize(block), 0u);
  EXPECT_EQ(GlobalLock(block), nullptr);
}
