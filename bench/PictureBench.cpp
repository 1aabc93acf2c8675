#include "bench/BenchSupport.h"
#include "bench/PictureFiles.h"
#include "platform/gui/Window.h"

#include <QImageReader>
#include <QProcess>

#include <benchmark/benchmark.h>
#include <memory>

// The thumbnail refresh of a large picture (the picture box cut to 80 x 100 dialog units, as
// the main window shows it) for a JPEG and a 24-bit PCX, beside Qt's own scaled read of the
// JPEG at the box's size; and the viewer's peak memory for the JPEG beside the size of the
// decoded picture (memory rows report megabytes in the milliseconds column).

using namespace vantrel;
using namespace vantrel::bench;

namespace {

const QString kBox = QStringLiteral("?IMAGE");

gui::Window &pictureBoxWindow()
{
    static std::unique_ptr<gui::Window> window = [] {
        gui::WindowSpec layout;
        layout.label = QStringLiteral("bench");
        layout.width = 200;
        layout.height = 200;
        layout.modal = false;
        layout.controls = {gui::Control::image(kBox, 0, 0, 60, 80, {})};
        return std::make_unique<gui::Window>(layout);
    }();
    return *window;
}

void timeThumbnail(benchmark::State &state, const QString &path)
{
    gui::Window &window = pictureBoxWindow();
    for (auto _ : state) {
        const std::int64_t start = nowNanoseconds();
        window.setPicture(kBox, path, QSize(80, 100));
        state.SetIterationTime(secondsSince(start));
        if (window.pictureSize(kBox).isEmpty()) {
            state.SkipWithError("the picture was not read");
            break;
        }
    }
}

void BM_ThumbnailJpeg(benchmark::State &state)
{
    QString error;
    const QString path = benchJpeg(error);
    if (path.isEmpty())
        return state.SkipWithError(error.toStdString().c_str());
    timeThumbnail(state, path);
}
VANTREL_BENCHMARK(BM_ThumbnailJpeg, 9);

void BM_ThumbnailPcx(benchmark::State &state)
{
    QString error;
    const QString path = benchPcx(error);
    if (path.isEmpty())
        return state.SkipWithError(error.toStdString().c_str());
    timeThumbnail(state, path);
}
VANTREL_BENCHMARK(BM_ThumbnailPcx, 9);

// What a program that only wants a small picture of the JPEG would do with Qt alone.
void BM_RefScaledRead(benchmark::State &state)
{
    QString error;
    const QString path = benchJpeg(error);
    if (path.isEmpty())
        return state.SkipWithError(error.toStdString().c_str());
    const gui::DialogUnits &units = pictureBoxWindow().units();
    const QSize box(units.toPixelsX(80), units.toPixelsY(100));
    for (auto _ : state) {
        const std::int64_t start = nowNanoseconds();
        QImageReader reader(path);
        reader.setScaledSize(box);
        const QImage image = reader.read();
        state.SetIterationTime(secondsSince(start));
        if (image.isNull()) {
            state.SkipWithError("Qt could not read the picture");
            break;
        }
    }
}
VANTREL_BENCHMARK(BM_RefScaledRead, 9);

// The viewer runs in a process of its own, whose peak resident size is its own.
void BM_ViewerPeakMemory(benchmark::State &state)
{
    QString error;
    const QString path = benchJpeg(error);
    if (path.isEmpty())
        return state.SkipWithError(error.toStdString().c_str());
    for (auto _ : state) {
        QProcess child;
        child.start(QStringLiteral(VANTREL_VIEWER_MEMORY), {path});
        if (!child.waitForFinished(60000) || child.exitCode() != 0) {
            state.SkipWithError(("the viewer's process failed: " +
                                 child.readAllStandardError().toStdString())
                                    .c_str());
            break;
        }
        const double megabytes = child.readAllStandardOutput().trimmed().toDouble() / 1e6;
        state.SetIterationTime(megabytes / 1000.0);
    }
}
VANTREL_BENCHMARK(BM_ViewerPeakMemory, 3);

void BM_RefDecodedSize(benchmark::State &state)
{
    const double megabytes = 4.0 * kBenchPictureWidth * kBenchPictureHeight / 1e6;
    for (auto _ : state)
        state.SetIterationTime(megabytes / 1000.0);
}
VANTREL_BENCHMARK(BM_RefDecodedSize, 1);

} // namespace
