#include "WebTestSupport.h"

#include "main/HtmlView.h"

#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(HtmlView, ScriptsReadTheLastPageShown) {
    QTemporaryDir dir;
    HtmlView view;
    view.resize(400, 300);
    view.show();
    // One page after the other before either has loaded, as quick clicks down a list give them.
    for (int round = 0; round < 3; ++round) {
        view.showHtml(QStringLiteral("<p>one</p>"));
        view.showPage(QStringLiteral("<p>two 二</p>"), dir.filePath(QStringLiteral("two.htm")));
        view.showPage(QStringLiteral("<p>three 三 %1</p>").arg(round), dir.filePath(QStringLiteral("three.htm")));
        EXPECT_EQ(pageValue(view, QStringLiteral("document.body.innerText")).toString(),
                  QStringLiteral("three 三 %1").arg(round));
    }
    // A page that cannot be written leaves the one shown.
    EXPECT_FALSE(view.showPage(QStringLiteral("<p>four</p>"), dir.filePath(QStringLiteral("missing/four.htm"))));
    EXPECT_EQ(pageValue(view, QStringLiteral("document.body.innerText")).toString(), QStringLiteral("three 三 2"));
}

} // namespace
