/*
 * Hands out memory for pixels, either from the heap or, where the system offers MAP_POPULATE and
 * no sanitizer is built in, from an anonymous mapping whose pages are all faulted in by the one
 * call. allocatePictureMemory and freePictureMemory pick between the two from the size alone, so a
 * block must be freed with the exact size it was allocated with. newPicture builds a QImage over
 * such memory and stores the size beside it, so the image's cleanup can free the memory the same
 * way.
 */
#include "platform/picture_memory.h"

#include <cstdlib>
#include <limits>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#if defined(__SANITIZE_ADDRESS__)
#define VOKT_HEAP_ONLY 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer)
#define VOKT_HEAP_ONLY 1
#endif
#endif

namespace vokt {

namespace {

// From four pages on, one mapping is cheaper than the faults it saves.
constexpr std::size_t kMappedFromBytes = 16384;

bool mapped(std::size_t bytes) {
#if defined(MAP_POPULATE) && !defined(VOKT_HEAP_ONLY)
  // A 64 x 64 picture at 4 bytes a pixel is 16384 bytes and is mapped; a 63 x 64 one is 16128
  // bytes and goes to the heap.
  return bytes >= kMappedFromBytes;
#else
  (void)bytes;
  return false;
#endif
}

}  // namespace

void* allocatePictureMemory(std::size_t bytes) {
  // Asking for 1 byte when the size is zero keeps a successful call from returning null, which
  // callers read as a failure.
  if (!mapped(bytes)) return std::malloc(bytes == 0 ? 1 : bytes);
#if defined(MAP_POPULATE)
  void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
  // mmap signals failure with MAP_FAILED, not null, so it is turned into the null the callers test
  // for.
  return memory == MAP_FAILED ? nullptr : memory;
#else
  return nullptr;
#endif
}

void freePictureMemory(void* memory, std::size_t bytes) {
  if (!memory) return;
  if (!mapped(bytes)) {
    std::free(memory);
    return;
  }
#if defined(MAP_POPULATE)
  // munmap needs the length of the mapping, which is why every caller has to pass the size back.
  munmap(memory, bytes);
#endif
}

QImage newPicture(int width, int height, QImage::Format format) {
  // Only 32-bit formats are allowed because the row stride below is fixed at width times 4 with no
  // padding.
  if (width <= 0 || height <= 0 || QImage::toPixelFormat(format).bitsPerPixel() != 32) return QImage();
  // Rejects sizes whose byte count, width times height times 4, would overflow qsizetype.
  if (qsizetype(width) * height > std::numeric_limits<qsizetype>::max() / 4) return QImage();
  const std::size_t bytes = std::size_t(width) * std::size_t(height) * 4;
  // The size rides with the memory, so the last copy of the picture frees it whole.
  struct Block {
    void* memory;
    std::size_t bytes;
  };
  void* memory = allocatePictureMemory(bytes);
  if (!memory) return QImage();
  // The cleanup function receives only one void pointer, so the memory and its size travel
  // together in a heap block that the cleanup deletes.
  auto* block = new Block{memory, bytes};
  return QImage(
      static_cast<uchar*>(memory), width, height, qsizetype(width) * 4, format,
      [](void* info) {
        auto* b = static_cast<Block*>(info);
        freePictureMemory(b->memory, b->bytes);
        delete b;
      },
      block);
}

}  // namespace vokt
