#include "label_emitter/ufrmaguarde.h"
#include "label_emitter/formfont.h"

#include <QLabel>
#include <QVBoxLayout>

QPointer<TfrmAguarde> frmAguarde;

TfrmAguarde::TfrmAguarde(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus)
{
    // The main window keeps the keyboard while this one is up.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(635, 61);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    const QFont bold = formFont(QStringLiteral("Tahoma"), 12, true);
    auto *strip = new QLabel(QStringLiteral("Marlott"), this);
    strip->setFixedHeight(27);
    strip->setFont(bold);
    strip->setAutoFillBackground(true);
    strip->setAlignment(Qt::AlignCenter);
    strip->setStyleSheet(QStringLiteral("background-color: #808080; color: white;"));
    layout->addWidget(strip);

    lblAviso = new QLabel(QStringLiteral("Mensagem de Aviso"), this);
    lblAviso->setObjectName(QStringLiteral("lblAviso"));
    lblAviso->setFont(bold);
    lblAviso->setAlignment(Qt::AlignCenter);
    lblAviso->setStyleSheet(QStringLiteral("background-color: #c0c0c0; color: #ff0000;"));
    layout->addWidget(lblAviso, 1);
}
