// Run under the sanitized build's own settings (SanitizerOptions.cpp): decodes a picture of
// every kind Qt's image plugins write, as the picture tests do, keeps a block in a thread-local
// of a library loaded at run time, and loses one block. The leak check must end in order and
// report the lost block, and only that one (tests/sanitizer/CMakeLists.txt checks its report).
//   vantrel_leak_probe PATH-OF-THE-THREAD-LOCAL-LIBRARY

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>

namespace {

void *volatile lost = nullptr;

// Out of line, so that no register or stack slot of main keeps the block's address.
__attribute__((noinline)) void loseABlock()
{
    lost = std::malloc(4242);
    std::memset(lost, 1, 4242);
    std::fprintf(stderr, "losing the block at %p\n", lost);
    lost = nullptr;
}

__attribute__((noinline)) void wipeStack()
{
    volatile char scratch[16384];
    for (char &c : const_cast<char(&)[16384]>(scratch))
        c = 0;
}

int decodeEveryWrittenKind()
{
    QImage picture(32, 24, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    int decoded = 0;
    for (const QByteArray &kind : QImageWriter::supportedImageFormats()) {
        QBuffer file;
        file.open(QIODevice::ReadWrite);
        if (!QImageWriter(&file, kind).write(picture))
            continue;
        file.seek(0);
        QImageReader reader(&file, kind);
        if (!reader.read().isNull())
            ++decoded;
    }
    return decoded;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s THREAD-LOCAL-LIBRARY\n", argv[0]);
        return 2;
    }
    QCoreApplication application(argc, argv);
    std::fprintf(stderr, "decoded %d kinds of picture\n", decodeEveryWrittenKind());

    void *library = dlopen(argv[1], RTLD_NOW);
    if (!library) {
        std::fprintf(stderr, "%s\n", dlerror());
        return 2;
    }
    using Hold = void (*)(void *);
    auto hold = reinterpret_cast<Hold>(dlsym(library, "holdInThreadLocal"));
    if (!hold)
        return 2;
    hold(std::malloc(777)); // in use till the end: no leak

    loseABlock();
    wipeStack();
    return 0;
}
