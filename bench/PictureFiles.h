#pragma once

#include <QString>

// The pictures the picture benchmarks read: a 4000 x 3000 photograph-like JPEG and the same
// picture as a 24-bit run-length PCX, made once in the benchmark's folder.

namespace vantrel::bench {

inline constexpr int kBenchPictureWidth = 4000;
inline constexpr int kBenchPictureHeight = 3000;

// The paths; empty with `error` set when they could not be written.
QString benchJpeg(QString &error);
QString benchPcx(QString &error);

} // namespace vantrel::bench
