/*
 * Builds one synthetic picture in memory and stores it as a JPEG through Qt and as a PCX through
 * an encoder of its own. Both public functions hand made() a writer that runs just when the file
 * is missing, so the picture is painted on first need and then shared.
 */
#include "bench/PictureFiles.h"

#include "bench/BenchSupport.h"

#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QRandomGenerator>

#include <functional>
#include <vector>

namespace vantrel::bench {

namespace {

// Smooth shading with fine grain, so that neither file compresses unlike a photograph.
const QImage &benchPicture()
{
    // The fixed seed repeats the same grain in every run.
    static const QImage picture = [] {
        QImage image(kBenchPictureWidth, kBenchPictureHeight, QImage::Format_RGB32);
        QRandomGenerator grain(42);
        for (int y = 0; y < image.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                const int noise = int(grain.bounded(24));
                // The sum can pass 255 and then wraps: at x = 3999 the red shade is 254, and noise
                // of 23 makes 277, stored as 21.
                line[x] = qRgb((x * 255 / kBenchPictureWidth + noise) & 0xFF,
                               (y * 255 / kBenchPictureHeight + noise) & 0xFF,
                               ((x + y) / 28 + noise) & 0xFF);
            }
        }
        return image;
    }();
    return picture;
}

QByteArray encodePcx24(const QImage &image)
{
    const int width = image.width(), height = image.height();
    // Each plane's row takes an even number of bytes: a width of 4001 gives 4002, the extra pixel
    // being 0.
    const int bpl = width + (width & 1);
    QByteArray out(128, '\0');
    out[0] = 0x0A, out[1] = 5, out[2] = 1, out[3] = 8;
    // The last coordinate, low byte first: 4000 wide gives 3999, bytes 0x9F and 0x0F.
    out[8] = char((width - 1) & 0xFF), out[9] = char((width - 1) >> 8);
    out[10] = char((height - 1) & 0xFF), out[11] = char((height - 1) >> 8);
    out[65] = 3;
    out[66] = char(bpl & 0xFF), out[67] = char(bpl >> 8);
    std::vector<unsigned char> line(std::size_t(bpl) * 3);
    for (int y = 0; y < height; ++y) {
        const auto *pixels = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < bpl; ++x) {
            const QRgb p = x < width ? pixels[x] : 0;
            line[x] = qRed(p), line[bpl + x] = qGreen(p), line[2 * bpl + x] = qBlue(p);
        }
        for (std::size_t i = 0; i < line.size();) {
            std::size_t run = 1;
            while (i + run < line.size() && run < 63 && line[i + run] == line[i])
                ++run;
            // Two set top bits mark a count held in the low six, hence the limit of 63. A lone
            // byte from 0xC0 up needs a count too, or it would be read as one: 0xC5 becomes 0xC1
            // 0xC5.
            if (run > 1 || line[i] >= 0xC0)
                out.append(char(0xC0 | run));
            out.append(char(line[i]));
            i += run;
        }
    }
    return out;
}

QString made(const QString &name, const std::function<bool(const QString &)> &write,
             QString &error)
{
    const QString path = workPath(name);
    // An existing file is taken as it is, so a changed picture or encoder shows only after the old
    // file is deleted.
    if (QFile::exists(path))
        return path;
    if (!write(path)) {
        error = QStringLiteral("cannot write ") + path;
        return {};
    }
    return path;
}

} // namespace

QString benchJpeg(QString &error)
{
    return made(QStringLiteral("picture-4000x3000.jpg"),
                [](const QString &path) {
                    QImageWriter writer(path, "jpeg");
                    writer.setQuality(90);
                    return writer.write(benchPicture());
                },
                error);
}

QString benchPcx(QString &error)
{
    return made(QStringLiteral("picture-4000x3000.pcx"),
                [](const QString &path) {
                    QFile file(path);
                    return file.open(QIODevice::WriteOnly) &&
                           file.write(encodePcx24(benchPicture())) > 0;
                },
                error);
}

} // namespace vantrel::bench
