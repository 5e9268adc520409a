// Shows the input controls for a screenshot under Xvfb and quits after a while:
//   controls_screenshot_harness hotkeys|keypad [seconds]
// "hotkeys": the capture boxes as the hot-key settings lay them out, one key captured;
// "keypad": a volume box with its keypad popped up under it.
#include "controls/TEditVkey.h"
#include "controls/THotAllKey.h"

#include <QApplication>
#include <QCursor>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

using namespace velmora;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // With no arguments, the mode is hotkeys and the run lasts 5 seconds. A non-numeric seconds
    // value reads as 0, which quits on the first pass of the event loop.
    const QString what = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("hotkeys");
    const int seconds = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 5;

    QWidget window;
    window.setWindowTitle(QStringLiteral("系统设置"));
    auto *layout = new QVBoxLayout(&window);
    if (what == QLatin1String("keypad")) {
        auto *form = new QFormLayout;
        auto *volume = new TEditVkey(&window);
        volume->setObjectName(QStringLiteral("edtVolume"));
        volume->setAccessibleName(QStringLiteral("手数"));
        // Own keys, including a backspace label, shown as the keypad in modPass mode with
        // right-aligned text.
        volume->SetmyButton(QStringLiteral("1,2,3,5,10,20,50,100,<--"));
        volume->setVirtualkeyMode(TEditVkey::modPass);
        volume->SetTextAlignment(TEditVkey::valRight);
        volume->setText(QStringLiteral("5"));
        form->addRow(new QLabel(QStringLiteral("手数"), &window), volume);
        // The second box keeps every default, as a contrast to the customised volume box.
        auto *password = new TEditVkey(&window);
        password->setAccessibleName(QStringLiteral("资金密码"));
        form->addRow(new QLabel(QStringLiteral("资金密码"), &window), password);
        layout->addLayout(form);
        layout->addStretch(1);
        window.resize(360, 260);
        window.move(200, 150);
        window.show();
        // After 300 ms the real cursor is moved into the volume box and a poll is run there,
        // because the keypad opens only when a poll sees the pointer over the box. The box is the
        // timer's context, so the call is dropped if the box is gone.
        QTimer::singleShot(300, volume, [volume] {
            const QPoint inside = volume->mapToGlobal(QPoint(10, 8));
            QCursor::setPos(inside);
            volume->pollAt(inside);
        });
    } else {
        auto *box = new QGroupBox(QStringLiteral("快捷下单"), &window);
        auto *form = new QFormLayout(box);
        const struct
        {
            const char *caption;
            int key;
        } rows[] = {{"卖价买入", 112}, {"买价买入", 0},   {"买价卖出", 0},
                    {"卖价卖出", 113}, {"最新价买", 'B'}, {"最新价卖", 'S'}};
        for (const auto &row : rows) {
            auto *capture = new THotAllKey(box);
            capture->setAccessibleName(QString::fromUtf8(row.caption));
            capture->setHotkey(row.key);
            // Keypad digits typed into these boxes are captured as plain digits.
            capture->setIgnoreKeypad(true);
            form->addRow(new QLabel(QString::fromUtf8(row.caption), box), capture);
        }
        layout->addWidget(box);
        layout->addWidget(new QLabel(QStringLiteral("Ctrl+D 清除快捷键"), &window));
        window.resize(300, 260);
        window.move(200, 150);
        window.show();
    }
    // Quits after the given time, which lets app.exec() return and ends the process.
    QTimer::singleShot(seconds * 1000, &app, &QApplication::quit);
    return app.exec();
}
