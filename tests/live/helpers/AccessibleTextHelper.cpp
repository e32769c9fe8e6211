// A small application for the live accessibility tests: a multi-line editor, a rich-text editor
// with an inline image, a one-line field, a password field, a read-only text view and a label;
// one of the first five holds the focus and a selection. It prints "ready" once the window is shown and the selection is made. A line
// "title <text>" on standard input renames the window and is answered with "done".
//
// Usage: mirvel_accessible_text_helper editor|rich|field|password|viewer
#include "AccessibleTextHelperContent.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QSocketNotifier>
#include <QTextBrowser>
#include <QTextEdit>
#include <QTextCursor>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>
#include <iostream>
#include <string>
#include <unistd.h>

using namespace mirvel::test_helper;

namespace {

template <typename TextView>
void select(TextView& view, const char* selection) {
    const auto start = view.toPlainText().indexOf(QString::fromUtf8(selection));
    QTextCursor cursor(view.document());
    cursor.setPosition(start);
    cursor.setPosition(start + QString::fromUtf8(selection).size(), QTextCursor::KeepAnchor);
    view.setTextCursor(cursor);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(applicationName));
    const auto target = argc > 1 ? QString::fromUtf8(argv[1]) : QStringLiteral("editor");

    QMainWindow window;
    window.setWindowTitle(QString::fromUtf8(windowTitle));
    auto* central = new QWidget(&window);
    window.setCentralWidget(central);
    auto* layout = new QVBoxLayout(central);
    auto* editor = new QPlainTextEdit(QString::fromUtf8(editorText), central);
    auto* rich = new QTextEdit(central);
    rich->setHtml(QString::fromUtf8(richHtml));
    auto* field = new QLineEdit(QString::fromUtf8(fieldText), central);
    auto* password = new QLineEdit(QString::fromUtf8(passwordText), central);
    password->setEchoMode(QLineEdit::Password);
    auto* viewer = new QTextBrowser(central);
    viewer->setPlainText(QString::fromUtf8(viewerText));
    auto* label = new QLabel(QString::fromUtf8(labelText), central);
    layout->addWidget(editor);
    layout->addWidget(rich);
    layout->addWidget(field);
    layout->addWidget(password);
    layout->addWidget(viewer);
    layout->addWidget(label);
    window.resize(480, 320);
    window.show();
    window.activateWindow();

    QTimer::singleShot(200, &window, [&] {
        if (target == QLatin1String("field")) {
            field->setFocus();
            field->setSelection(QString::fromUtf8(fieldText).indexOf(QString::fromUtf8(fieldSelection)),
                                QString::fromUtf8(fieldSelection).size());
        } else if (target == QLatin1String("rich")) {
            rich->setFocus();
            rich->selectAll();
        } else if (target == QLatin1String("password")) {
            password->setFocus();
            password->selectAll();
        } else if (target == QLatin1String("viewer")) {
            viewer->setFocus();
            select(*viewer, viewerSelection);
        } else {
            editor->setFocus();
            select(*editor, editorSelection);
        }
        std::puts("ready");
        std::fflush(stdout);
    });
    QSocketNotifier commands(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&commands, &QSocketNotifier::activated, &window, [&] {
        std::string line;
        if (!std::getline(std::cin, line)) {
            commands.setEnabled(false);
            return;
        }
        if (line.rfind("title ", 0) == 0) window.setWindowTitle(QString::fromStdString(line.substr(6)));
        std::puts("done");
        std::fflush(stdout);
    });
    return QApplication::exec();
}
