/*
 * Checks that Qt's standard message-box buttons show Chinese once QtTranslations is installed, and
 * that MessageBoxPrompter's boxes are wide enough for their title. whenShown queues a callback
 * that runs inside the modal box's own event loop, finds the box through activeModalWidget and
 * lets the test inspect it and dismiss it. It must be called just before the prompter call that
 * opens the box.
 */
#include "main/MessageBoxPrompter.h"
#include "main/QtTranslations.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Runs what the prompter shows once it is up, then lets the prompter go on.
void whenShown(const std::function<void(QMessageBox &)> &look) {
    // A zero-delay timer fires on the next event-loop pass, which is the loop of the box the
    // prompter is about to run. A failing ASSERT here leaves only the lambda.
    QTimer::singleShot(0, [look] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_TRUE(box);
        look(*box);
    });
}

// Without its mnemonic: "是(&Y)" reads 是.
QString shown(const QAbstractButton *button) {
    QString text = button->text();
    // A text with no '(' comes back whole, so "确定" stays "确定".
    return text.remove(QLatin1String("&")).section(u'(', 0, 0);
}

TEST(MessageBoxes, StandardButtonsSpeakChinese) {
    // Translations must be installed before the boxes are built, because the button texts are set
    // when each box is made.
    ASSERT_TRUE(QtTranslations::install(*qApp));
    QMessageBox box(QMessageBox::Question, QStringLiteral("Sorvane"), QStringLiteral("你确认退出系统?"),
                    QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(shown(box.button(QMessageBox::Yes)), QStringLiteral("是"));
    EXPECT_EQ(shown(box.button(QMessageBox::No)), QStringLiteral("否"));
    QMessageBox info(QMessageBox::Information, QStringLiteral("Sorvane"), QStringLiteral("复制完毕"),
                     QMessageBox::Ok | QMessageBox::Cancel);
    EXPECT_EQ(shown(info.button(QMessageBox::Ok)), QStringLiteral("确定"));
    EXPECT_EQ(shown(info.button(QMessageBox::Cancel)), QStringLiteral("取消"));
}

TEST(MessageBoxes, AShortMessageLeavesRoomForItsTitle) {
    // The application name is process-wide, so it is saved here and restored at the end of the
    // test.
    const QString name = QApplication::applicationName();
    QApplication::setApplicationName(QStringLiteral("SorvaneImport 导入eBay在线商品"));
    MessageBoxPrompter prompter;
    // Room for the title text and, beside it, the window manager's icon and buttons.
    const auto roomy = [](QMessageBox &box) {
        const int title = QFontMetrics(box.font()).horizontalAdvance(box.windowTitle());
        // 120 pixels above the title's width leaves room for the window manager's icon and
        // buttons.
        EXPECT_GE(box.width(), title + 120) << box.width() << " for a title of " << title;
    };
    whenShown([&](QMessageBox &box) {
        roomy(box);
        box.button(QMessageBox::No)->click();
    });
    // Clicking No inside the callback makes confirm return false.
    EXPECT_FALSE(prompter.confirm(QStringLiteral("好?")));
    whenShown([&](QMessageBox &box) {
        roomy(box);
        box.accept();
    });
    prompter.inform(QStringLiteral("完毕"));
    QApplication::setApplicationName(name);
}

} // namespace
