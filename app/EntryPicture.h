#pragma once

#include "data/session/Collection.h"
#include "platform/gui/Window.h"

#include <QString>

#include <cstdint>

// The shown entry's picture: the thumbnail in the picture box beside the list, choosing a
// picture file (by the dialog or by dropping it on the box) and the full-size viewer.

namespace vantrel {

class MainWindow;

class EntryPicture {
public:
    explicit EntryPicture(MainWindow &main);

    void acceptPictureDrops(); // a picture file dropped on the picture box is attached
    void refreshThumbnail();
    void pickGraphic();     // "New Graphic", "Add Graphic": the file dialog, then a save
    void viewGraphic();     // "View Graphic" from the menu: the viewer, then a save
    void viewGraphicOnly(); // the "View Graphic" button: the viewer alone
    // The entry takes `path` as its picture and is saved; a path the field cannot hold is
    // refused with a message.
    void attachGraphic(const QString &path);

private:
    gui::Window &window() const;

    MainWindow &m_main;
    Collection &m_collection;
    std::int32_t IWIDTH = 60; // the picture box
    std::int32_t IHEIGHT = 80;
};

} // namespace vantrel
