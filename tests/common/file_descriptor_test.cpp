#include "platform/file_descriptor.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <utility>

namespace {

bool isOpen(int descriptor) {
  return ::fcntl(descriptor, F_GETFD) != -1;
}

TEST(FileDescriptor, ClosesOnceWhateverPathTheOwnerTakes) {
  std::array<int, 2> ends{};
  ASSERT_EQ(::pipe(ends.data()), 0);
  {
    FileDescriptor readEnd(ends[0]);
    FileDescriptor writeEnd(ends[1]);
    // Moved: the new owner closes it, the old one holds nothing.
    FileDescriptor moved(std::move(readEnd));
    EXPECT_FALSE(readEnd.open());  // NOLINT(bugprone-use-after-move): the point of the test
    EXPECT_EQ(moved.get(), ends[0]);
    // Moved onto an owner that holds one: that one is closed first.
    moved = std::move(writeEnd);
    EXPECT_FALSE(isOpen(ends[0]));
    EXPECT_TRUE(isOpen(ends[1]));
    EXPECT_EQ(moved.close(), 0);
    EXPECT_FALSE(isOpen(ends[1]));
    EXPECT_EQ(moved.close(), 0) << "closing twice closed another file";
  }
  std::array<int, 2> more{};
  ASSERT_EQ(::pipe(more.data()), 0);
  {
    const FileDescriptor kept(more[0]);
    FileDescriptor given(more[1]);
    EXPECT_EQ(given.release(), more[1]);
  }
  EXPECT_FALSE(isOpen(more[0]));
  EXPECT_TRUE(isOpen(more[1])) << "a released descriptor was closed";
  ::close(more[1]);
}

}  // namespace
