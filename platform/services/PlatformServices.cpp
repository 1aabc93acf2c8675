/*
 * Holds the one pointer through which the program reaches its desktop services, with a fallback
 * that needs no GUI. platform() looks at the pointer on each call, so an installed implementation
 * serves from the next call on, while a reference taken earlier still names the former one.
 */
#include "platform/services/PlatformServices.h"

#include <cstdio>
#include <cstdlib>

namespace vantrel {

namespace {

// Without a GUI (the command-line converters): boxes go to standard error.
class HeadlessPlatform : public PlatformServices {
public:
    int message(const MessageRequest &request) override
    {
        std::fprintf(stderr, "%s%s%s\n", qPrintable(request.caption),
                     request.caption.isEmpty() ? "" : ": ", qPrintable(request.text));
        return request.defaultButton;
    }
    // False is also the answer for a cancelled dialog, so callers need no special case.
    bool fileDialog(const FileDialogRequest &, QString &) override { return false; }
    void play(Sound) override {}
    void setHelpFile(const QString &) override {}
    void showHelp(HelpRequest) override {}
    bool openUrl(const QString &) override { return false; }
    void halt(int exitCode) override { std::exit(exitCode); }
};

HeadlessPlatform g_headless;
PlatformServices *g_current = nullptr;

} // namespace

// For implementations without a drop-down: the choice keeps the caller's value.
bool PlatformServices::fileDialogWithChoice(const FileDialogRequest &request, QString &path, int &)
{
    return fileDialog(request, path);
}

PlatformServices &platform()
{
    return g_current ? *g_current : g_headless;
}

void setPlatform(PlatformServices *services)
{
    // The installed object must stay alive until it is replaced or reset with nullptr.
    g_current = services;
}

} // namespace vantrel
