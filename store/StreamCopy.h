#pragma once

#include <QtGlobal>

#include <functional>

class QIODevice;

namespace hl {

// Large values move between devices in pieces of this size, so memory stays flat.
inline constexpr qint64 kStreamChunk = 1 << 20;

// Called while a value streams: bytes done, bytes in all.
using StreamProgress = std::function<void(qint64 done, qint64 total)>;

// Copies size bytes from in to out, piece by piece, telling progress before the first piece
// and after each. A device that fails, or a source that ends early, throws: FileError naming
// a file, DataError with the device's reason otherwise. What out received until then stays.
void copyStream(QIODevice& in, QIODevice& out, qint64 size, const StreamProgress& progress = {});

} // namespace hl
