#include "platform/dialogs_qt.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

namespace platform {

namespace {

struct ButtonInfo {
    MessageButton button;
    QMessageBox::StandardButton standard;
    const char *boxCaption;    // a message box: what a Portuguese Windows writes on the button
    const char *dialogCaption; // the standard message dialog: the class library's own captions
};

constexpr ButtonInfo kButtons[] = {
    {MessageButton::Yes, QMessageBox::Yes, "&Sim", "&Yes"},
    {MessageButton::No, QMessageBox::No, "&Não", "&No"},
    {MessageButton::Ok, QMessageBox::Ok, "OK", "OK"},
    {MessageButton::Cancel, QMessageBox::Cancel, "Cancelar", "Cancel"},
    {MessageButton::Abort, QMessageBox::Abort, "&Anular", "&Abort"},
    {MessageButton::Retry, QMessageBox::Retry, "&Repetir", "&Retry"},
    {MessageButton::Ignore, QMessageBox::Ignore, "&Ignorar", "&Ignore"},
    {MessageButton::All, QMessageBox::NoButton, "&Todos", "&All"}, // no standard button of its own
    {MessageButton::NoToAll, QMessageBox::NoToAll, "N&ão para todos", "N&o to All"},
    {MessageButton::YesToAll, QMessageBox::YesToAll, "Sim para &todos", "Yes to &All"},
    {MessageButton::Help, QMessageBox::Help, "A&juda", "&Help"},
};

QMessageBox::Icon iconOf(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Information: return QMessageBox::Information;
    case MessageIcon::Question: return QMessageBox::Question;
    case MessageIcon::Warning: return QMessageBox::Warning;
    case MessageIcon::Error: return QMessageBox::Critical;
    case MessageIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

// The standard message dialog's caption is the kind's own title, in the class library's words
// ("Warning" with a single "Cancel" is what the programs' users have always seen).
QString dialogTitle(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Information: return QStringLiteral("Information");
    case MessageIcon::Question: return QStringLiteral("Confirm");
    case MessageIcon::Warning: return QStringLiteral("Warning");
    case MessageIcon::Error: return QStringLiteral("Error");
    case MessageIcon::None: break;
    }
    return QString();
}

// What closing the box without a choice answers: Cancel when there is one, else No when the box
// has it, else the only button (as a Windows box, which cannot be closed otherwise, does).
MessageButton escapeAnswer(MessageButtons buttons, MessageButton defaultButton)
{
    if (buttons & unsigned(MessageButton::Cancel))
        return MessageButton::Cancel;
    if (buttons & unsigned(MessageButton::No))
        return MessageButton::No;
    if (buttons & unsigned(MessageButton::Ok))
        return MessageButton::Ok;
    return defaultButton;
}

} // namespace

namespace {

// Windows shows CR LF, and the LF CR of the framework's connection boxes, as one line break each.
QString displayedText(const QString &text)
{
    QString shown = text;
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    shown.replace(QLatin1String("\n\r"), QLatin1String("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}

} // namespace

MessageButton QtDialogService::showMessage(const MessageRequest &request)
{
    QPointer<QWidget> focused = QApplication::focusWidget();
    QMessageBox box(QApplication::activeWindow());
    box.setIcon(iconOf(request.icon));
    box.setWindowTitle(request.style == MessageStyle::MessageDialog ? dialogTitle(request.icon) : request.caption);
    if (request.style == MessageStyle::MessageDialog && box.windowTitle().isEmpty())
        box.setWindowTitle(request.caption);
    box.setText(displayedText(request.text));
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);

    MessageButtons buttons = request.buttons;
    if (buttons == 0)
        buttons = unsigned(MessageButton::Ok);
    QList<QPair<QAbstractButton *, MessageButton>> made;
    for (const ButtonInfo &info : kButtons) {
        if (!(buttons & unsigned(info.button)))
            continue;
        const QString caption = QString::fromUtf8(request.style == MessageStyle::MessageDialog ? info.dialogCaption
                                                                                              : info.boxCaption);
        QAbstractButton *button = info.standard == QMessageBox::NoButton
            ? box.addButton(caption, QMessageBox::YesRole)
            : box.addButton(info.standard);
        button->setText(caption);
        made.append({button, info.button});
        if (info.button == request.defaultButton)
            box.setDefaultButton(qobject_cast<QPushButton *>(button));
    }
    const MessageButton onEscape = escapeAnswer(buttons, request.defaultButton);
    for (const auto &entry : made) {
        if (entry.second == onEscape)
            box.setEscapeButton(entry.first);
    }

    box.exec();

    MessageButton answer = onEscape;
    for (const auto &entry : made) {
        if (box.clickedButton() == entry.first)
            answer = entry.second;
    }
    if (focused)
        focused->setFocus();
    return answer;
}

} // namespace platform
