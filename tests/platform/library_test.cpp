/*
 * Tests the dynamic-library wrapper. It loads the test library by its full path, finds its
 * exported MvTestLibAnswer (which returns 42), checks local binding, maps an address back to the
 * library's file, and unloads it. It also checks how each call reports bad input.
 */
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>

#include "mvplatform/library.h"

TEST(Library, LoadsByAbsolutePathFindsSymbolsAndUnloads) {
  HLIBRARY lib = LibraryLoad(MV_TEST_LIBRARY);
  ASSERT_NE(lib, nullptr) << LibraryError();
  auto answer = reinterpret_cast<int (*)()>(LibrarySymbol(lib, "MvTestLibAnswer"));
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer(), 42);
  // A failed lookup returns null and leaves a non-empty message for LibraryError to report.
  EXPECT_EQ(LibrarySymbol(lib, "NoSuchSymbol"), nullptr);
  EXPECT_STRNE(LibraryError(), "");
  // Local binding: the library's names do not leak into the global scope.
  EXPECT_EQ(dlsym(RTLD_DEFAULT, "MvTestLibAnswer"), nullptr);
  // A library finds its own file from one of its addresses.
  EXPECT_EQ(LibraryFileOf(reinterpret_cast<const void*>(answer)), MV_TEST_LIBRARY);
  EXPECT_EQ(LibraryUnload(lib), 0);
}

TEST(Library, RefusesRelativePathsAndReportsFailures) {
  std::string path = MV_TEST_LIBRARY;
  // Keeps only the part after the last slash, a bare file name, which the loader must refuse.
  std::string name = path.substr(path.rfind('/') + 1);
  EXPECT_EQ(LibraryLoad(name.c_str()), nullptr);
  EXPECT_STREQ(LibraryError(), "not an absolute path");
  EXPECT_EQ(LibraryLoad(nullptr), nullptr);
  EXPECT_EQ(LibraryLoad("/no/such/library.mvl"), nullptr);
  EXPECT_STRNE(LibraryError(), "");
  // Null inputs give -1 from unload and null from lookup.
  EXPECT_EQ(LibraryUnload(nullptr), -1);
  EXPECT_EQ(LibrarySymbol(nullptr, "x"), nullptr);
  EXPECT_EQ(LibraryFileOf(nullptr), "");
  int onTheStack = 0;
  // An address in no loaded library, here a stack variable, also gives an empty path.
  EXPECT_EQ(LibraryFileOf(&onTheStack), "");
}
