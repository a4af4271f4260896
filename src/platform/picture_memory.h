#pragma once
// Memory for pictures' pixels. Where every first touch of a page costs the kernel a fault (on a
// virtual machine, many times the cost of filling the page), a large picture written pixel by
// pixel spends most of its time in those faults; asking for all its pages in one call costs a
// fraction of that. Small pictures, other systems and sanitizer builds (whose checks watch the
// ordinary heap) use the heap.

#include <QImage>
#include <cstddef>

namespace vokt {

// `bytes` of memory for pixels, or null when there is none; free it with the same size.
void* allocatePictureMemory(std::size_t bytes);
void freePictureMemory(void* memory, std::size_t bytes);

// A new w x h picture of a 32-bit format in such memory, rows without padding; its last copy
// gives the memory back. Null when there is no memory for it or the size is not a picture's.
QImage newPicture(int width, int height, QImage::Format format);

}  // namespace vokt
