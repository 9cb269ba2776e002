// A seller's product workbook (20,000 rows, numbers and Chinese) into the catalogue: reading the .xlsx alone, the
// same cells as an .xls alone (through the helper program), and the whole import (read, check, replace by number,
// one transaction), each against the floor of the same rows inserted with bound values in one transaction on the same
// database.
#include "RatioReporter.h"

#include "app/AppContext.h"
#include "products/ProductImport.h"
#include "sheets/SheetReader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace {

constexpr int Rows = 20000;

QString g_workbook;
QString g_xlsWorkbook;

// The same cells the workbook holds, for the floor.
QStringList rowValues(int row) {
    return {QStringLiteral("P-%1").arg(row, 6, 10, QLatin1Char('0')),
            QStringLiteral("丝巾 Silk Scarf model %1").arg(row),
            QStringLiteral("90 x 90 cm, hand rolled edges"),
            QStringLiteral("%1.90").arg(5 + row % 50),
            QString::number(10 + row % 90),
            QStringLiteral("0.2"),
            QStringLiteral("围巾")};
}

// openpyxl writes the .xlsx the way spreadsheet programs do: numbers as numbers, text as shared strings; xlwt
// writes the same cells as a legacy .xls.
void writeWorkbook(const QString &path) {
    const QString script = QStringLiteral(R"(
import sys
rows = [["PRODUCTID", "PRODUCTNAME", "DESCRIPTION", "PRICE", "TOTALINQTY", "WEIGHT", "PRODTYPE"]]
for r in range(%1):
    rows.append(["P-%06d" % r, "丝巾 Silk Scarf model %d" % r, "90 x 90 cm, hand rolled edges",
                 float("%d.90" % (5 + r % 50)), 10 + r % 90, 0.2, "围巾"])
if sys.argv[1].endswith(".xls"):
    import xlwt
    wb = xlwt.Workbook(encoding="utf-8")
    ws = wb.add_sheet("Sheet1")
    for r, row in enumerate(rows):
        for c, value in enumerate(row):
            ws.write(r, c, value)
    wb.save(sys.argv[1])
else:
    import openpyxl
    wb = openpyxl.Workbook(write_only=True)
    ws = wb.create_sheet()
    for row in rows:
        ws.append(row)
    wb.save(sys.argv[1])
)")
                               .arg(Rows);
    // Debian's interpreter, the one python3-openpyxl and python3-xlwt belong to, before any other on the path.
    const QString interpreter = QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                                  : QStringLiteral("python3");
    QProcess python;
    python.start(interpreter, {QStringLiteral("-c"), script, path});
    if (!python.waitForFinished(120000) || python.exitCode() != 0) {
        qFatal("cannot write the workbook: %s", python.readAllStandardError().constData());
    }
}

std::unique_ptr<AppContext> freshDatabase(QTemporaryDir &dir) {
    auto ctx = std::make_unique<AppContext>(ProgramHome(dir.path()));
    StartDatabase(*ctx, nullptr);
    return ctx;
}

void BM_RawProductInsert(benchmark::State &state) {
    QList<QStringList> rows;
    for (int r = 0; r < Rows; ++r) {
        rows << rowValues(r);
    }
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        auto ctx = freshDatabase(dir);
        auto q = std::make_unique<QSqlQuery>(ctx->dm().database());
        q->prepare(QStringLiteral("insert into sor_tab_Products(productid,productname,description,price,TotalInQty,"
                                  "weight,prodtype) values(?,?,?,?,?,?,?)"));
        state.ResumeTiming();

        ctx->dm().database().transaction();
        for (const QStringList &row : std::as_const(rows)) {
            for (int c = 0; c < row.size(); ++c) {
                q->bindValue(c, row[c]);
            }
            q->exec();
        }
        ctx->dm().database().commit();

        state.PauseTiming();
        q.reset();
        ctx.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * Rows);
}

// range(0): the .xlsx, read in process; range(1): the .xls, read by the helper program and parsed here.
void BM_SheetRead(benchmark::State &state) {
    const QString &workbook = state.range(0) ? g_xlsWorkbook : g_workbook;
    for (auto _ : state) {
        Sheet sheet;
        QString error;
        if (!SheetReader::readFirstSheet(workbook, &sheet, &error)) {
            state.SkipWithError(error.toStdString().c_str());
            return;
        }
        benchmark::DoNotOptimize(sheet.rowCount());
    }
    state.SetItemsProcessed(state.iterations() * Rows);
}

void BM_ProductImport(benchmark::State &state) {
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        auto ctx = freshDatabase(dir);
        state.ResumeTiming();

        const SheetImport::Result result = ProductImport(ctx->dm().database()).products(g_workbook);
        if (result.stored != Rows) {
            state.SkipWithError("the import did not store every row");
            return;
        }

        state.PauseTiming();
        ctx.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * Rows);
}

// Wall-clock time throughout: the .xls is read in another process, whose time this one's CPU time leaves out.
BENCHMARK(BM_RawProductInsert)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_SheetRead)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_ProductImport)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    g_workbook = QDir(dir.path()).filePath(QStringLiteral("products.xlsx"));
    writeWorkbook(g_workbook);
    g_xlsWorkbook = QDir(dir.path()).filePath(QStringLiteral("products.xls"));
    writeWorkbook(g_xlsWorkbook);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter({{"BM_SheetRead", "BM_RawProductInsert"}, {"BM_ProductImport", "BM_RawProductInsert"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
