#include "platform/inifile.h"
#include "platform/errors.h"
#include "platform/textfile.h"

#include <QFileInfo>

#include <optional>

namespace platform {

namespace {

// The buffer TIniFile hands to GetPrivateProfileString holds 2048 characters with the terminator.
constexpr qsizetype kMaxValueLength = 2047;

enum class LineKind { Other, Section, Key };

struct ParsedLine {
    LineKind kind = LineKind::Other;
    QString name;  // section or key, trimmed
    QString value; // raw text after "=", untrimmed
};

ParsedLine parseLine(const QString &line)
{
    ParsedLine parsed;
    const QString trimmed = line.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char(';')))
        return parsed;
    if (trimmed.startsWith(QLatin1Char('['))) {
        const qsizetype close = trimmed.indexOf(QLatin1Char(']'));
        parsed.kind = LineKind::Section;
        parsed.name = (close < 0 ? trimmed.mid(1) : trimmed.mid(1, close - 1)).trimmed();
        return parsed;
    }
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    if (equals < 0)
        return parsed; // a line without "=" names no key
    parsed.kind = LineKind::Key;
    parsed.name = line.left(equals).trimmed();
    parsed.value = line.mid(equals + 1);
    return parsed;
}

QString cleanValue(const QString &raw)
{
    QString value = raw.trimmed();
    if (value.size() >= 2) {
        const QChar first = value.front();
        if ((first == QLatin1Char('"') || first == QLatin1Char('\'')) && value.back() == first)
            value = value.mid(1, value.size() - 2);
    }
    if (value.size() > kMaxValueLength)
        value.truncate(kMaxValueLength);
    return value;
}

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QStringList linesOf(const QString &path)
{
    if (!QFileInfo(path).isFile())
        return {};
    return readTextLines(path);
}

// Finds a key in a section; the first occurrence wins, as the profile functions stop at the first match.
std::optional<QString> findValue(const QStringList &lines, const QString &section, const QString &key)
{
    bool inSection = false;
    for (const QString &line : lines) {
        const ParsedLine parsed = parseLine(line);
        if (parsed.kind == LineKind::Section)
            inSection = sameName(parsed.name, section);
        else if (inSection && parsed.kind == LineKind::Key && sameName(parsed.name, key))
            return cleanValue(parsed.value);
    }
    return std::nullopt;
}

} // namespace

IniFile::IniFile(const QString &path)
    : m_path(path)
{
}

bool IniFile::exists() const
{
    return QFileInfo(m_path).isFile();
}

QString IniFile::readString(const QString &section, const QString &key, const QString &defaultValue) const
{
    return findValue(linesOf(m_path), section, key).value_or(defaultValue.left(kMaxValueLength));
}

int IniFile::readInteger(const QString &section, const QString &key, int defaultValue) const
{
    const auto value = findValue(linesOf(m_path), section, key);
    if (!value)
        return defaultValue;
    qsizetype i = 0;
    bool negative = false;
    if (i < value->size() && (value->at(i) == QLatin1Char('-') || value->at(i) == QLatin1Char('+'))) {
        negative = value->at(i) == QLatin1Char('-');
        ++i;
    }
    const qsizetype digitsStart = i;
    qint64 number = 0;
    while (i < value->size() && value->at(i) >= QLatin1Char('0') && value->at(i) <= QLatin1Char('9')) {
        number = number * 10 + (value->at(i).unicode() - '0');
        number &= 0xFFFFFFFFLL; // wraps as the 32-bit conversion does
        ++i;
    }
    if (i == digitsStart)
        return defaultValue;
    const auto result = static_cast<qint32>(static_cast<quint32>(number));
    return negative ? -result : result;
}

bool IniFile::hasKey(const QString &section, const QString &key) const
{
    return findValue(linesOf(m_path), section, key).has_value();
}

QStringList IniFile::sections() const
{
    QStringList result;
    for (const QString &line : linesOf(m_path)) {
        const ParsedLine parsed = parseLine(line);
        if (parsed.kind == LineKind::Section && !result.contains(parsed.name, Qt::CaseInsensitive))
            result.append(parsed.name);
    }
    return result;
}

QStringList IniFile::keys(const QString &section) const
{
    QStringList result;
    bool inSection = false;
    for (const QString &line : linesOf(m_path)) {
        const ParsedLine parsed = parseLine(line);
        if (parsed.kind == LineKind::Section)
            inSection = sameName(parsed.name, section);
        else if (inSection && parsed.kind == LineKind::Key && !result.contains(parsed.name, Qt::CaseInsensitive))
            result.append(parsed.name);
    }
    return result;
}

void IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    // A line break would end the line early and turn the rest into lines of their own (another
    // key, another section): the file would no longer give back what was written.
    const auto breaksLine = [](const QString &text) {
        return text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'));
    };
    if (breaksLine(section) || breaksLine(key) || breaksLine(value))
        throw Error(QStringLiteral("The key %1 of section %2 cannot be written to %3: a settings value must be a single line")
                        .arg(QString(key).simplified(), QString(section).simplified(), m_path));
    QStringList lines = linesOf(m_path);
    const QString newLine = key + QLatin1Char('=') + value;

    bool inSection = false;
    bool sectionFound = false;
    qsizetype insertAt = -1; // after the last non-blank line of the (first) matching section
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const ParsedLine parsed = parseLine(lines.at(i));
        if (parsed.kind == LineKind::Section) {
            if (inSection)
                break; // the first matching section is the one the readers see
            inSection = sameName(parsed.name, section);
            if (inSection) {
                sectionFound = true;
                insertAt = i + 1;
            }
            continue;
        }
        if (!inSection)
            continue;
        if (parsed.kind == LineKind::Key && sameName(parsed.name, key)) {
            // Keep the key as it is spelled in the file; only the value changes.
            lines[i] = parsed.name + QLatin1Char('=') + value;
            writeTextLines(m_path, lines);
            return;
        }
        if (!lines.at(i).trimmed().isEmpty())
            insertAt = i + 1;
    }

    if (sectionFound) {
        lines.insert(insertAt, newLine);
    } else {
        lines.append(QLatin1Char('[') + section + QLatin1Char(']'));
        lines.append(newLine);
    }
    writeTextLines(m_path, lines);
}

} // namespace platform
