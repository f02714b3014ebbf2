#pragma once

#include <QCoreApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

// Replaces what a field holds by typing, as a person would: the focus on its
// line (or text editor), Ctrl+A, then the text, or Backspace for none. The
// field is the editor itself or a widget holding one (a kit text field).
// Returns once the page has taken the change in: a field's change reaches a
// page on the next turn of the event loop, and its redraw on the one after.
inline void typeInto(QWidget *field, const QString &text) {
    ASSERT_TRUE(field) << "no field to type into";
    QWidget *editor = qobject_cast<QLineEdit *>(field);
    if (!editor) editor = field->findChild<QLineEdit *>();
    if (!editor) editor = qobject_cast<QPlainTextEdit *>(field) ? field : field->findChild<QPlainTextEdit *>();
    ASSERT_TRUE(editor) << field->objectName().toStdString() << " takes no text";
    editor->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty()) QTest::keyClick(editor, Qt::Key_Backspace);
    else QTest::keyClicks(editor, text);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}
