/*
 * Converts field values to and from the Brazilian text forms the grid uses. DisplayText and
 * EditText format a field's value in a row buffer; EditText differs only in always showing a
 * date-time's time. SetFromText parses typed text by the field's type and stores it through the
 * field's setters, turning conversion errors into EDBEditError.
 */
#include "value_text.h"

#include "db/exceptions.h"
#include "shell/edit_error.h"

#include <QDate>
#include <QLocale>
#include <QRegularExpression>

namespace zavi::shell {

using db::TFieldType;

namespace {

const QLocale& Brazil() {
    static const QLocale locale = [] {
        QLocale l(QLocale::Portuguese, QLocale::Brazil);
        // Without group separators, 1234.5 shows as "1234,5", which SetFromText reads back
        // unchanged.
        l.setNumberOptions(QLocale::OmitGroupSeparator);
        return l;
    }();
    return locale;
}

QString DateText(const db::DateTime& v, bool withTime) {
    QString text = QString::asprintf("%02d/%02d/%04d", v.day, v.month, v.year);
    if (withTime) text += QString::asprintf(" %02d:%02d:%02d", v.hour, v.minute, v.second);
    return text;
}

QString TimeText(const db::DateTime& v) { return QString::asprintf("%02d:%02d:%02d", v.hour, v.minute, v.second); }

[[noreturn]] void Refuse(const db::TField& field, const QString& text, const char* what) {
    throw EDBEditError(db::Format("'%s' is not a valid %s for field '%s'",
                                  {text.toStdString(), what, field.FieldName()}));
}

// "1.234,56", "1234,56" and "1234.56" all mean the same number.
QString NormalizeNumber(QString text) {
    text = text.trimmed();
    if (text.contains(',')) {
        // When a comma is present, points are taken as group separators and dropped, so "1.234,56"
        // becomes "1234.56". Without a comma the text is kept, so "1.234" stays a decimal point.
        text.remove('.');
        text.replace(',', '.');
    }
    return text;
}

bool ParseDateTime(const QString& text, db::DateTime& out, bool wantDate, bool wantTime) {
    // The day-first form is tried before ISO. The time part and the seconds are optional, and
    // captures that did not match convert to 0, so a date alone means midnight.
    static const QRegularExpression date(R"(^(\d{1,2})/(\d{1,2})/(\d{4})(?:\s+(\d{1,2}):(\d{2})(?::(\d{2}))?)?$)");
    static const QRegularExpression iso(R"(^(\d{4})-(\d{1,2})-(\d{1,2})(?:[ T](\d{1,2}):(\d{2})(?::(\d{2}))?)?$)");
    static const QRegularExpression time(R"(^(\d{1,2}):(\d{2})(?::(\d{2}))?$)");
    db::DateTime v;
    if (!wantDate) {
        const auto m = time.match(text);
        if (!m.hasMatch()) return false;
        v.hour = m.captured(1).toInt();
        v.minute = m.captured(2).toInt();
        v.second = m.captured(3).toInt();
    } else if (const auto m = date.match(text); m.hasMatch()) {
        v = db::DateTime::FromDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
        v.hour = m.captured(4).toInt();
        v.minute = m.captured(5).toInt();
        v.second = m.captured(6).toInt();
    } else if (const auto n = iso.match(text); n.hasMatch()) {
        v = db::DateTime::FromDate(n.captured(1).toInt(), n.captured(2).toInt(), n.captured(3).toInt());
        v.hour = n.captured(4).toInt();
        v.minute = n.captured(5).toInt();
        v.second = n.captured(6).toInt();
    } else {
        return false;
    }
    // A date-only field refuses text with a nonzero time. A typed 00:00 is accepted and dropped.
    if (wantDate && !wantTime && (v.hour || v.minute || v.second)) return false;
    // The patterns accept any one- or two-digit day, month and hour; only DateTime::IsValid checks
    // their ranges.
    if (!v.IsValid()) return false;
    out = v;
    return true;
}

}  // namespace

bool IsNumeric(const db::TField& field) {
    switch (field.DataType()) {
        case TFieldType::ftSmallint:
        case TFieldType::ftInteger:
        case TFieldType::ftLargeint:
        case TFieldType::ftBCD:
        case TFieldType::ftFloat:
            return true;
        default:
            return false;
    }
}

QString DisplayText(const db::TField& field, const char* row) {
    switch (field.DataType()) {
        case TFieldType::ftBlob:
            // Blob and memo fields show only a marker, never their content. Their NULL test comes
            // before the general rule that NULL shows as empty.
            return field.IsNullIn(row) ? "(blob)" : "(BLOB)";
        case TFieldType::ftMemo:
            return field.IsNullIn(row) ? "(memo)" : "(MEMO)";
        default:
            break;
    }
    if (field.IsNullIn(row)) return {};
    switch (field.DataType()) {
        case TFieldType::ftFloat:
            return Brazil().toString(field.AsFloatIn(row), 'f', QLocale::FloatingPointShortest);
        case TFieldType::ftBCD:
            // BCD text from the field uses a decimal point; swapping it for a comma matches the
            // float display.
            return QString::fromStdString(field.AsStringIn(row)).replace('.', ',');
        case TFieldType::ftDateTime: {
            const db::DateTime v = field.AsDateTimeIn(row);
            // A date-time whose time is zero shows as the date alone. EditText always adds the
            // time, so editing keeps it.
            return DateText(v, v.hour || v.minute || v.second);
        }
        case TFieldType::ftDate:
            return DateText(field.AsDateTimeIn(row), false);
        case TFieldType::ftTime:
            return TimeText(field.AsDateTimeIn(row));
        case TFieldType::ftBytes:
            return QString::fromLatin1(QByteArray::fromStdString(field.AsBytesIn(row)).toHex()).toUpper();
        default:
            return QString::fromStdString(field.AsStringIn(row));
    }
}

QString EditText(const db::TField& field, const char* row) {
    if (field.DataType() == TFieldType::ftDateTime && !field.IsNullIn(row))
        return DateText(field.AsDateTimeIn(row), true);
    return DisplayText(field, row);
}

void SetFromText(db::TField& field, const QString& typed) {
    // Only non-text types are trimmed. For a text column, only truly empty input clears the field,
    // and spaces are stored as typed.
    const QString text = field.Column().IsText() ? typed : typed.trimmed();
    try {
        if (text.isEmpty()) return field.Clear();
        switch (field.DataType()) {
            case TFieldType::ftSmallint:
            case TFieldType::ftInteger:
            case TFieldType::ftLargeint: {
                bool ok = false;
                // toLongLong rejects points and commas, so "1.000" is refused for an integer
                // field.
                const qlonglong v = text.toLongLong(&ok);
                if (!ok) Refuse(field, typed, "integer value");
                return field.SetAsLargeInt(v);
            }
            case TFieldType::ftBCD:
            case TFieldType::ftFloat: {
                const QString normal = NormalizeNumber(text);
                // Accepts "12", "12.", ".5" and "-3.25", but no exponent. The checked text is
                // stored as a string, which leaves range and precision to the field.
                static const QRegularExpression number(R"(^[+-]?(\d+\.?\d*|\.\d+)$)");
                if (!number.match(normal).hasMatch()) Refuse(field, typed, "number");
                return field.SetAsString(normal.toStdString());
            }
            case TFieldType::ftDateTime:
            case TFieldType::ftDate:
            case TFieldType::ftTime: {
                db::DateTime v;
                const bool wantDate = field.DataType() != TFieldType::ftTime;
                const bool wantTime = field.DataType() != TFieldType::ftDate;
                if (!ParseDateTime(text, v, wantDate, wantTime))
                    Refuse(field, typed, wantDate ? (wantTime ? "date and time" : "date") : "time");
                return field.SetAsDateTime(v);
            }
            case TFieldType::ftBoolean: {
                const QString upper = text.toUpper();
                if (upper == "TRUE" || upper == "SIM" || upper == "S" || upper == "1") return field.SetAsBoolean(true);
                if (upper == "FALSE" || upper == "NÃO" || upper == "NAO" || upper == "N" || upper == "0")
                    return field.SetAsBoolean(false);
                Refuse(field, typed, "boolean value");
            }
            default:
                return field.SetAsString(text.toStdString());
        }
    } catch (const db::EConvertError& e) {
        // Conversion errors from the field setters reach the operator as edit errors carrying the
        // field's own message.
        throw EDBEditError(e.Message());
    }
}

}  // namespace zavi::shell
