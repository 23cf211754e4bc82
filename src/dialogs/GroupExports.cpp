/*
 * Writes a protein group as FASTA text to an open device, or as a one-sheet workbook through
 * libxlsxwriter. For the workbook, the thread's number locale is switched first, then the cells go
 * through a small wrapper that cuts long texts, diverts numbers that are not finite and turns
 * library error codes into IoError. Rows must be written in ascending order, because the workbook
 * runs in constant-memory mode. Both forms skip null proteins.
 */
#include "dialogs/GroupExports.h"

#include "model/Console.h"
#include "model/Errors.h"
#include "model/NumberText.h"

#include <QFile>
#include <QIODevice>

#include <xlsxwriter.h>

#include <clocale>
#include <cmath>
#include <locale.h>

namespace spotrix {

namespace {

constexpr qsizetype MaxCellText = 32767;
constexpr qsizetype MaxSheetName = 31;

const QStringList Titles = {
    QStringLiteral("Acc-No"),
    QStringLiteral("Short name"),
    QStringLiteral("Name"),
    QStringLiteral("pI"),
    QStringLiteral("MW"),
    QStringLiteral("pI of mature protein"),
    QStringLiteral("MW of mature protein"),
    QStringLiteral("Cleavage position"),
    QStringLiteral("Cleavage probability"),
    QStringLiteral("Number of membrane helices"),
    QStringLiteral("AA-sequence"),
};

// The library prints numbers with the C library, which follows the thread's LC_NUMERIC;
// a decimal comma would make the file unreadable.
class CNumericLocale {
public:
    // c_ is declared before previous_ and so is ready when uselocale() takes it. If newlocale()
    // fails, both are null and the thread keeps the locale it had.
    CNumericLocale()
        : c_(newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr))),
          previous_(c_ ? uselocale(c_) : static_cast<locale_t>(nullptr))
    {
    }
    ~CNumericLocale()
    {
        // The earlier locale must be back in place before freelocale(), since a locale that a
        // thread still uses must not be freed.
        if (c_) {
            uselocale(previous_);
            freelocale(c_);
        }
    }
    CNumericLocale(const CNumericLocale&) = delete;
    CNumericLocale& operator=(const CNumericLocale&) = delete;

private:
    locale_t c_;
    locale_t previous_;
};

class Sheet {
public:
    Sheet(lxw_worksheet* ws, const QString& groupName) : ws_(ws), group_(groupName) {}

    // Lengths are counted in UTF-16 units. A text of 40,000 units is cut to 32,767, or to 32,766
    // if the last unit kept would be the first half of a surrogate pair. The row and column in the
    // console line count from 0, as in the library.
    void text(int row, int column, const QString& value, lxw_format* format = nullptr)
    {
        QString cell = value;
        if (cell.size() > MaxCellText) {
            qsizetype cut = MaxCellText;
            if (cell.at(cut - 1).isHighSurrogate())
                --cut; // never split a character
            cell.truncate(cut);
            consoleLine(QStringLiteral("Excel export of group \"%1\": the text in row %2, column "
                                       "%3 has %4 characters and was cut to %5")
                            .arg(group_)
                            .arg(row)
                            .arg(column)
                            .arg(value.size())
                            .arg(cut));
        }
        check(worksheet_write_string(ws_, lxw_row_t(row), lxw_col_t(column),
                                     cell.toUtf8().constData(), format));
    }

    void number(int row, int column, double value)
    {
        // A number cell has no form for NaN or infinity, so such a value takes the text path.
        if (!std::isfinite(value)) {
            text(row, column, numtext::doubleText(value));
            return;
        }
        check(worksheet_write_number(ws_, lxw_row_t(row), lxw_col_t(column), value, nullptr));
    }

private:
    static void check(lxw_error e)
    {
        if (e != LXW_NO_ERROR)
            throw IoError(std::string("cannot write a spreadsheet cell: ") + lxw_strerror(e));
    }

    lxw_worksheet* ws_;
    QString group_;
};

} // namespace

void writeFasta(QIODevice& out, const QList<ProteinPtr>& proteins)
{
    for (const ProteinPtr& p : proteins) {
        if (!p)
            continue;
        const QString entry = QStringLiteral(">") + p->getShortName() + QStringLiteral("|") +
                              p->getName() + QStringLiteral("|") + p->getAccNo() +
                              QStringLiteral("\n") + p->getAAsequence() + QStringLiteral("\n");
        const QByteArray bytes = entry.toUtf8();
        // A failed write gives -1 and a partial one a smaller count; either ends the export, and
        // the entries written before stay in the device.
        if (out.write(bytes) != bytes.size())
            throw IoError(out.errorString().toStdString());
    }
}

QString workbookSheetName(const QString& groupName)
{
    QString name = QStringLiteral("Spotrix - ") + groupName;
    for (QChar& c : name)
        if (QStringView(u"[]:*?/\\").contains(c))
            c = QLatin1Char('_');
    // Cutting by code points keeps surrogate pairs whole. The prefix "Spotrix - " takes 10 of the
    // 31 places, which leaves 21 for the group name.
    QList<uint> points = name.toUcs4();
    if (points.size() > MaxSheetName)
        points.resize(MaxSheetName);
    // Checked after the cut, because the cut itself can bring an apostrophe to the end. The fixed
    // prefix guarantees that points is not empty, which last() needs.
    if (points.last() == uint('\''))
        points.last() = uint('_');
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(points.constData()), points.size());
}

void writeGroupWorkbook(const QString& path, const QString& groupName,
                        const QList<ProteinPtr>& proteins)
{
    // Lives until the function returns, so that it also covers workbook_close(), which still
    // writes parts of the file.
    const CNumericLocale cLocale;
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE; // rows go out in order; memory stays flat
    lxw_workbook* wb = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    if (!wb)
        throw IoError((QStringLiteral("cannot create the workbook ") + path).toStdString());
    try {
        lxw_format* plain = workbook_add_format(wb);
        lxw_worksheet* ws =
            workbook_add_worksheet(wb, workbookSheetName(groupName).toUtf8().constData());
        if (!ws)
            throw IoError("cannot add the worksheet");
        Sheet sheet(ws, groupName);
        for (int c = 0; c < Titles.size(); ++c)
            sheet.text(0, c, Titles.at(c), plain);
        int row = 3;
        for (const ProteinPtr& p : proteins) {
            if (!p)
                continue;
            sheet.text(row, 0, p->getAccNo());
            sheet.text(row, 1, p->getShortName());
            sheet.text(row, 2, p->getName());
            sheet.number(row, 3, double(p->getIEP()));
            sheet.number(row, 4, double(p->getMass()));
            sheet.number(row, 5, double(p->getCleavedIEP()));
            sheet.number(row, 6, double(p->getCleavedMW()));
            sheet.number(row, 7, double(p->getCleavagePosition()));
            sheet.number(row, 8, double(p->getCleavageProbability()));
            sheet.number(row, 9, double(p->getTMhelices()));
            sheet.text(row, 10, p->getAAsequence().toUpper());
            // Only a written protein moves the row on, so a null entry leaves no blank row in the
            // sheet.
            ++row;
        }
    } catch (...) {
        workbook_close(wb); // frees the workbook; the file is incomplete either way
        throw;
    }
    // Stays outside the try block: the call frees the workbook even when it reports an error, and
    // the handler above would close it a second time. Errors in assembling the file show up only
    // here.
    const lxw_error e = workbook_close(wb);
    if (e != LXW_NO_ERROR)
        throw IoError(
            (path + QStringLiteral(": ") + QString::fromUtf8(lxw_strerror(e))).toStdString());
}

} // namespace spotrix
