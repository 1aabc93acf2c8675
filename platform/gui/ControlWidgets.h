#pragma once

#include <QMenu>
#include <QTableView>
#include <QValidator>

// The widgets the layouts' controls need beyond Qt's own as they come.

namespace vantrel::gui {

// Refuses what a text variable cannot hold: characters outside Windows-1252 and
// text beyond its length. The refusal beeps, as an entry that will not take a key does.
class TextValidator : public QValidator {
public:
    TextValidator(int maxLength, QObject *parent);

    State validate(QString &input, int &) const override;

private:
    int m_maxLength;
};

// The list box: one column of rows of one height, indented a little as the layouts ask.
// It is a table without headers: a table places its rows by their number, where a list
// view lays every row out again whenever one comes or goes, which takes a while at a
// hundred thousand rows.
class ListBox : public QTableView {
public:
    explicit ListBox(QWidget *parent);

    void setIndent(int pixels) { setViewportMargins(pixels, 0, 0, 0); }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;

private:
    void markCurrentRow();
    void fitRowsToFont();
};

// A list menu's items may be greyed yet still chosen: drawn with the disabled colours.
class ListMenu : public QMenu {
public:
    using QMenu::QMenu;

protected:
    void initStyleOption(QStyleOptionMenuItem *option, const QAction *action) const override;
};

} // namespace vantrel::gui
