/*
 * Builds the wait window: a fixed-size tool dialog whose full-size picture label lies under a
 * transparent, word-wrapped red message label, with an OK button hidden in the bottom-right
 * corner. Callers set the message and may show the button; clicking it hides the button again and
 * closes the window.
 */
#include "frmaguardar.h"
#include <QFont>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

TfrmAguardar *frmAguardar = nullptr;

namespace {

// The window's picture: a quiet gradient with the product's name.
QPixmap figura(const QSize &tamanho)
{
    // A vertical gradient from white at the top to pale blue at the bottom, with the title text in
    // the bottom-right corner, 16 pixels in from the right and 12 up from the bottom.
    QPixmap pixmap(tamanho);
    QPainter painter(&pixmap);
    QLinearGradient gradiente(0, 0, 0, tamanho.height());
    gradiente.setColorAt(0.0, QColor(255, 255, 255));
    gradiente.setColorAt(1.0, QColor(214, 226, 240));
    painter.fillRect(pixmap.rect(), gradiente);
    painter.setPen(QColor(160, 178, 200));
    QFont fonte(QStringLiteral("Tahoma"), 28, QFont::Bold);
    painter.setFont(fonte);
    painter.drawText(pixmap.rect().adjusted(0, 0, -16, -12), Qt::AlignRight | Qt::AlignBottom, QStringLiteral("Pluvet"));
    return pixmap;
}

} // namespace

TfrmAguardar::TfrmAguardar(QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmAguardar"));
    setWindowTitle(QStringLiteral("Pluvet"));
    setFixedSize(581, 281);
    setAutoFillBackground(true);
    QPalette fundo = palette();
    fundo.setColor(QPalette::Window, Qt::white);
    setPalette(fundo);
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, 581, 281);
    Image1->setScaledContents(true);
    Image1->setPixmap(figura(QSize(581, 281)));

    lblMensagem = new QLabel(this);
    lblMensagem->setObjectName(QStringLiteral("lblMensagem"));
    lblMensagem->setGeometry(1, 18, 577, 239);
    lblMensagem->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lblMensagem->setWordWrap(true);
    // Transparent so the picture behind shows around the text.
    lblMensagem->setAttribute(Qt::WA_TranslucentBackground);
    QFont fonteMensagem(QStringLiteral("Tahoma"), 19, QFont::Bold);
    lblMensagem->setFont(fonteMensagem);
    QPalette vermelho = lblMensagem->palette();
    vermelho.setColor(QPalette::WindowText, Qt::red);
    lblMensagem->setPalette(vermelho);

    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setGeometry(536, 246, 45, 32);
    btnOK->setFont(QFont(QStringLiteral("Tahoma"), 8, QFont::Bold));
    btnOK->hide();
    connect(btnOK, &QPushButton::clicked, this, &TfrmAguardar::btnOKClick);
    // First in the tab order: the only control that takes focus.
    btnOK->setFocus();
}

void TfrmAguardar::btnOKClick()
{
    // Hidden before closing, so the next show starts without the button unless a caller shows it
    // again.
    btnOK->hide();
    close();
}
