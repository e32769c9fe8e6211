// A small editor for the live tests: it shows a text with all of it selected, takes the
// keyboard focus and prints "ready" once it has it. --out FILE receives the text after every
// change; --keys FILE receives one line per key press with its modifiers ("Ctrl+Shift+C");
// --plain-copy copies plain text only, as many chat applications do; --second-window TEXT opens
// a second editor window of the same process (its text to --second-out FILE), and the line
// "focus second" on standard input gives that window the focus, answered with "focused second";
// --clipboard-image WIDTHxHEIGHT puts an image of that size on the clipboard through the
// toolkit before "ready", as screenshot tools and image viewers do. The line "select START
// LENGTH" on standard input selects that many characters from START in the first window, as a
// double click or Shift and the arrow keys would, answered with "selected".
// Qt's own -name argument sets the window class instance.
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QCommandLineParser>
#include <QFile>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QSocketNotifier>
#include <QTextCursor>
#include <QTimer>

#include <cstdio>
#include <iostream>
#include <string>
#include <unistd.h>

namespace {

void writeFile(const QString& path, const QByteArray& content) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return;
    file.write(content);
    file.commit();
}

class KeyRecorder : public QObject {
public:
    explicit KeyRecorder(QString path) : path_(std::move(path)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            const bool isModifier = key->key() == Qt::Key_Control || key->key() == Qt::Key_Shift
                || key->key() == Qt::Key_Alt || key->key() == Qt::Key_Meta;
            if (!isModifier) {
                lines_ += QKeySequence(key->keyCombination()).toString(QKeySequence::PortableText).toUtf8() + '\n';
                writeFile(path_, lines_);
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QString path_;
    QByteArray lines_;
};

class Editor : public QPlainTextEdit {
public:
    bool copiesPlainTextOnly = false;

protected:
    QMimeData* createMimeDataFromSelection() const override {
        if (!copiesPlainTextOnly) return QPlainTextEdit::createMimeDataFromSelection();
        auto* data = new QMimeData;
        data->setText(textCursor().selectedText());
        return data;
    }
};

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption text("text", "Initial text.", "text");
    const QCommandLineOption out("out", "File that receives the text.", "file");
    const QCommandLineOption keys("keys", "File that receives the key presses.", "file");
    const QCommandLineOption plainCopy("plain-copy", "Copy plain text only.");
    const QCommandLineOption secondWindow("second-window", "A second window with this text.", "text");
    const QCommandLineOption secondOut("second-out", "File that receives the second window's text.", "file");
    const QCommandLineOption clipboardImage("clipboard-image", "An image of this size on the clipboard.", "size");
    parser.addOptions({text, out, keys, plainCopy, secondWindow, secondOut, clipboardImage});
    parser.process(application);

    if (parser.isSet(clipboardImage)) {
        const auto size = parser.value(clipboardImage).split('x');
        QImage image(size.value(0).toInt(), size.value(1).toInt(), QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) line[x] = qRgb(x % 256, y % 256, (x * y) % 256);
        }
        QGuiApplication::clipboard()->setImage(image);
    }

    Editor editor;
    editor.copiesPlainTextOnly = parser.isSet(plainCopy);
    editor.setPlainText(parser.value(text));
    editor.selectAll();
    KeyRecorder recorder(parser.value(keys));
    if (parser.isSet(keys)) editor.installEventFilter(&recorder);
    if (parser.isSet(out)) {
        QObject::connect(&editor, &QPlainTextEdit::textChanged, &editor, [&] {
            writeFile(parser.value(out), editor.toPlainText().toUtf8());
        });
    }
    editor.resize(320, 160);
    editor.show();
    editor.raise();
    editor.activateWindow();

    Editor second;
    if (parser.isSet(secondWindow)) {
        second.setPlainText(parser.value(secondWindow));
        second.selectAll();
        if (parser.isSet(secondOut)) {
            QObject::connect(&second, &QPlainTextEdit::textChanged, &second, [&] {
                writeFile(parser.value(secondOut), second.toPlainText().toUtf8());
            });
        }
        second.setGeometry(400, 300, 320, 160);
        second.show();
    }
    QTimer secondFocus;
    QObject::connect(&secondFocus, &QTimer::timeout, &second, [&] {
        if (!second.isActiveWindow()) {
            second.activateWindow();
            return;
        }
        secondFocus.stop();
        std::puts("focused second");
        std::fflush(stdout);
    });
    QSocketNotifier commands(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&commands, &QSocketNotifier::activated, &editor, [&] {
        std::string line;
        if (!std::getline(std::cin, line)) {
            commands.setEnabled(false);
            return;
        }
        if (line == "focus second") secondFocus.start(20);
        int start = 0;
        int length = 0;
        if (std::sscanf(line.c_str(), "select %d %d", &start, &length) == 2) {
            QTextCursor cursor = editor.textCursor();
            cursor.setPosition(start);
            cursor.setPosition(start + length, QTextCursor::KeepAnchor);
            editor.setTextCursor(cursor);
            std::puts("selected");
            std::fflush(stdout);
        }
    });

    QTimer readiness;
    QObject::connect(&readiness, &QTimer::timeout, &editor, [&] {
        if (!editor.isActiveWindow() || !editor.hasFocus()) {
            editor.activateWindow();
            return;
        }
        readiness.stop();
        std::puts("ready");
        std::fflush(stdout);
    });
    readiness.start(20);
    return application.exec();
}
