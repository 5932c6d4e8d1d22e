/*
 * Reads a whole resource file into memory, finds the block at its end, puts changed bytes back on
 * disk and reports on single entries. A change needs a fixed order: take the FileLock, read, edit
 * the bytes through Entry, write, and only then let the lock go; reading before locking could lose
 * another holder's change. For a plain file the writer puts a new file in the old one's place,
 * which is why the lock compares file identities once it is granted. Inspection works on one slot
 * in memory and reports damage in its result instead of failing.
 */
#include "tools/swirl_pack/resource_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "gfx/grid_animation.h"
#include "platform/output_file.h"
#include "gfx/picture_codec.h"
#include "tools/resource_encoders/colorix_image.h"

namespace swirl {

std::optional<ResourceFile> ReadResourceFile(const std::string& path, std::string& error) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    error = "cannot open \"" + path + "\": " + std::strerror(errno);
    return std::nullopt;
  }
  ResourceFile out;
  uint8_t buffer[65536];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
    // Tested before the append, so the vector stays within 67,108,864 bytes even when the source
    // is an endless device; a file of exactly that size still passes.
    if (out.bytes.size() + got > kLargestResourceFile) {
      std::fclose(file);
      error = "\"" + path + "\" is larger than " + std::to_string(kLargestResourceFile >> 20) +
              " MB; a resource file holds its block of " + std::to_string(kResourceBlockSize) +
              " bytes and, before it, what a program kept there";
      return std::nullopt;
    }
    out.bytes.insert(out.bytes.end(), buffer, buffer + got);
  }
  // fread gives 0 both at the end of the file and on a failure, so ferror tells them apart; the
  // code is taken before fclose, which may overwrite errno.
  const int read_error = std::ferror(file) != 0 ? errno : 0;
  std::fclose(file);
  if (read_error != 0) {
    error = "cannot read \"" + path + "\": " + std::strerror(read_error);
    return std::nullopt;
  }
  if (out.bytes.size() < kResourceBlockSize) {
    error = "\"" + path + "\" has " + std::to_string(out.bytes.size()) + " bytes; a resource file holds at least " +
            std::to_string(kResourceBlockSize);
    return std::nullopt;
  }
  // With a block of 1,939,887 bytes, a file of 2,000,000 gives 60,113 and a file that is just the
  // block gives 0. The size check above keeps this subtraction from wrapping.
  out.block_start = out.bytes.size() - kResourceBlockSize;
  return out;
}

namespace {

// The file a path names, through any symbolic links; the path itself when it
// is no link (or names nothing yet).
std::string Target(const std::string& path) {
  // A path that cannot be examined counts as no link, and a link that cannot be resolved gives
  // back the path itself, so the caller's own open reports the trouble.
  std::error_code ec;
  if (!std::filesystem::is_symlink(path, ec)) return path;
  const std::filesystem::path target = std::filesystem::weakly_canonical(path, ec);
  return ec ? path : target.string();
}

}  // namespace

bool WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error) {
  // By the rule every program's outputs follow (platform/output_file.h): a
  // FIFO or a device is written straight into, as a rename would put a
  // plain file in its place.
  const OutputPlan plan = PlanOutput(path);
  if (plan.direct()) {
    if (const int e = WriteWholeFile(path, bytes.data(), bytes.size()); e != 0) {
      error = "cannot write \"" + path + "\": " + std::strerror(e);
      return false;
    }
    return true;
  }
  const std::string target = plan.target;
  const std::string temporary = plan.temporary;
  struct stat old {};
  const bool existed = ::stat(target.c_str(), &old) == 0;
  std::FILE* file = std::fopen(temporary.c_str(), "wb");
  if (file == nullptr) {
    error = "cannot create \"" + path + "\": " + std::strerror(errno);
    return false;
  }
  // The rename brings in a new file with its own mode, so the old one's permission, set-id and
  // sticky bits are copied first; 07777 drops the file type bits of st_mode.
  if (existed) ::fchmod(::fileno(file), old.st_mode & 07777);
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // The bytes must reach the disk before the rename, or a crash could leave the name on a file
  // whose contents never arrived.
  const bool flushed = std::fflush(file) == 0 && ::fsync(::fileno(file)) == 0;
  const int write_error = errno;
  // fclose stands first so that it runs whatever the earlier steps gave. The target is still
  // untouched here, so removing the temporary file is all the undoing needed.
  if (std::fclose(file) != 0 || !written || !flushed) {
    error = "cannot write \"" + path + "\": " + std::strerror(write_error);
    std::remove(temporary.c_str());
    return false;
  }
  if (std::rename(temporary.c_str(), target.c_str()) != 0) {
    error = "cannot replace \"" + path + "\" with its new bytes in \"" + temporary + "\": " + std::strerror(errno);
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}

FileLock::~FileLock() {
  // The lock belongs to the open descriptor, so closing it lets the next holder in; the object
  // must therefore live until the new file has been renamed into place.
  if (fd_ >= 0) ::close(fd_);
}

bool FileLock::Acquire(const std::string& path, std::string& error) {
  const std::string target = Target(path);
  for (int attempt = 0; attempt < 1000; ++attempt) {
    // Read access is enough for flock, and O_CLOEXEC keeps a program started meanwhile from
    // inheriting the descriptor and, with it, the lock.
    const int fd = ::open(target.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      error = "cannot open \"" + path + "\": " + std::strerror(errno);
      return false;
    }
    if (::flock(fd, LOCK_EX) != 0) {
      error = "cannot lock \"" + path + "\": " + std::strerror(errno);
      ::close(fd);
      return false;
    }
    // Another holder may have renamed a new file into place meanwhile: then
    // the lock is on the old one, and the new one must be locked instead.
    struct stat locked {}, now {};
    // Device and inode together identify a file: when both match, the name still leads to the file
    // that was locked. fd_ is set only here, after every check has passed.
    if (::fstat(fd, &locked) == 0 && ::stat(target.c_str(), &now) == 0 && locked.st_dev == now.st_dev &&
        locked.st_ino == now.st_ino) {
      fd_ = fd;
      return true;
    }
    ::close(fd);
  }
  error = "cannot lock \"" + path + "\": it keeps being replaced";
  return false;
}

// `entry` indexes the layout without a range check, so it must be 0 to 49, and `data` must have
// `slot` readable bytes.
EntryStatus InspectEntry(int entry, const uint8_t* data, size_t slot) {
  EntryStatus status;
  const ResourceKind kind = kResourceLayout[entry].kind;
  switch (kind) {
    case ResourceKind::kHalfPicture:
    case ResourceKind::kColourPicture:
    case ResourceKind::kFullPicture: {
      const size_t expected = kind == ResourceKind::kHalfPicture ? 16000 : kind == ResourceKind::kColourPicture ? 18000 : 64000;
      PictureCodecState state;
      std::vector<uint8_t> out(expected + 1);
      const PictureResult r = UnpackPicture(state, data, slot, out.data(), out.size());
      status.used = r.stream_end;
      // A little-endian 16-bit count in which 0 stands for 65536; the bytes 34 12 (hex) give 4660
      // operations.
      const uint32_t operations = slot >= 2 ? (data[0] | data[1] << 8) : 0;
      status.detail = std::to_string(operations == 0 ? 65536 : operations) + " operations";
      const DecodeError check = CheckPicture(data, slot, expected);
      if (check != DecodeError::kNone) status.problem = DescribeDecodeError(check);
      break;
    }
    case ResourceKind::kGridAnimation: {
      const GridStepResult check = CheckGridAnimation(data, slot);
      if (check.error != DecodeError::kNone) {
        status.problem = std::string(DescribeDecodeError(check.error)) + " at step " + std::to_string(check.step);
      }
      const uint32_t steps = slot >= 4 ? (data[0] | data[1] << 8 | data[2] << 16 | static_cast<uint32_t>(data[3]) << 24) : 0;
      status.detail = std::to_string(steps) + " steps";
      // After other errors, such as a step table outside the slot, the table is not walked and
      // `used` stays 0.
      if (check.error == DecodeError::kNone || check.error == DecodeError::kSourceTruncated ||
          check.error == DecodeError::kRunPastEnd) {
        // The record ends where its table or its furthest stream ends.
        size_t end = 4 + 4 * static_cast<size_t>(steps);
        std::vector<uint8_t> scratch(kGridSetBytes);
        for (uint32_t s = 0; s < steps; ++s) {
          const size_t at = 4 + 4 * static_cast<size_t>(s);
          const uint32_t offset = data[at] | data[at + 1] << 8 | data[at + 2] << 16 | static_cast<uint32_t>(data[at + 3]) << 24;
          if (offset >= slot) continue;  // reported by the check above
          const GridDeltaResult r = DecodeGridDelta(data + offset, slot - offset, scratch.data());
          // Streams need not lie in step order, so the furthest end wins. With 300 steps the table
          // ends at 1204; a stream at 5000 that takes 40 bytes moves the end to 5040.
          end = std::max(end, offset + r.stream_used);
        }
        status.used = end;
      }
      break;
    }
    case ResourceKind::kIndexedImage:
    case ResourceKind::kColourMap: {
      // 10 header bytes and 768 of palette come before the pixels: 320x200 of them make 64778
      // bytes, 32x1024 make 33546.
      status.used = kind == ResourceKind::kIndexedImage ? 64778 : 33546;
      std::string error;
      const std::vector<uint8_t> raw(data, data + std::min(slot, status.used));
      if (const std::optional<ColoRixImage> image = ReadColoRix(raw, &error)) {
        status.detail = std::to_string(image->width) + "x" + std::to_string(image->height);
      } else {
        status.detail = "header: " + error;  // the program reads only the palette and the pixels
      }
      break;
    }
    case ResourceKind::kUnused: status.detail = "shares entry 0's bytes"; break;
  }
  return status;
}

}  // namespace swirl
