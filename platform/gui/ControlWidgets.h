#pragma once

#include <QMenu>
#include <QPlainTextEdit>
#include <QTableView>
#include <QValidator>

#include <functional>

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

// Refuses, with a beep, whatever is not a whole number of at most `maxDigits` digits 0 to 9
// (a number entry's picture): no sign, no space, no other script's digits.
class DigitsValidator : public QValidator {
public:
    DigitsValidator(int maxDigits, QObject *parent);

    State validate(QString &input, int &) const override;

private:
    int m_maxDigits;
};

// The multi-line text box. It takes what its variable can hold: a key that would go past the
// variable's length, or a character outside Windows-1252, is refused with a beep before it
// reaches the text, so the box's undo history stays whole. A paste (or a drop) brings in what
// fits, up to the length, as typing it would; one that holds a character the variable cannot
// is refused whole, as an entry refuses it. A line break counts two characters, as the variable
// keeps it (carriage return and line feed).
class TextBox : public QPlainTextEdit {
public:
    explicit TextBox(QWidget *parent);

    // The characters the variable holds, asked each time (a binding may come later); 0 or
    // less: no limit.
    void setCapacity(std::function<int()> capacity) { m_capacity = std::move(capacity); }
    // The text as the variable would hold it (line breaks as carriage return and line feed).
    static int storedLength(const QString &shown);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    int room() const; // characters that may still come in place of the selection
    bool takes(const QString &typed) const;

    std::function<int()> m_capacity;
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
