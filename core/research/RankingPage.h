#pragma once

#include "research/ResearchAnswers.h"

#include <QString>

// The ranking of popular items as a page: a picture, the title linked to the item, price, number
// sold and seller per row, in the order given. Every value of the answer is escaped, and only
// http and https addresses become pictures or links.
namespace RankingPage {

inline const QString FileName = QStringLiteral("temp0023.htm");

QString html(const QList<ResearchAnswers::RankedItem> &items);

} // namespace RankingPage
