#pragma once
// The record form: a data source, a bar of edit buttons (new, edit, cancel, delete, confirm,
// close) and four record navigation buttons, with the rules that enable and disable them.
// The edit buttons only switch between browsing and editing; the form never changes the data.
#include "framework/baseform.h"

class DataSource;
class FadeSpeedButton;
class GradientPanel;
class PanelStatusBar;
class ShadowLabel;
class ThemeButton;
class QGroupBox;

// Which navigation buttons are enabled after a move: first and previous are off on the first
// record, next and last on the last one; without a dataset all four stay on.
struct EstadoNavegacao {
    bool primeiro = true, anterior = true, proximo = true, ultimo = true;
    bool operator==(const EstadoNavegacao &) const = default;
};
EstadoNavegacao RegraNavegacao(bool temDataset, int registroAtual, int totalRegistros);

// The control that Enter moves the focus to: the next one after `from` in the window's tab
// order that can take the focus and is a tab stop, wrapping at the end; null when there is none.
QWidget *ProximoControleTab(QWidget *form, QWidget *from);

class TfrmPadrao : public BaseForm {
    Q_OBJECT
public:
    explicit TfrmPadrao(QWidget *parent = nullptr);

    QWidget *pnlBarra = nullptr;
    GradientPanel *JvGradient1 = nullptr;
    ShadowLabel *lblNomeAplicacao = nullptr;
    QGroupBox *GroupBox1 = nullptr;
    ThemeButton *btnNovo = nullptr;
    ThemeButton *btnEditar = nullptr;
    ThemeButton *btnCancelar = nullptr;
    ThemeButton *btnExcluir = nullptr;
    ThemeButton *btnConfirmar = nullptr;
    ThemeButton *btnFechar = nullptr;
    FadeSpeedButton *btnPrimeiro = nullptr;
    FadeSpeedButton *btnAnterior = nullptr;
    FadeSpeedButton *btnProximo = nullptr;
    FadeSpeedButton *btnUltimo = nullptr;
    PanelStatusBar *StatusBar1 = nullptr;
    DataSource *dts = nullptr;

    // True when dts has a dataset; otherwise shows "Falta definir Dataset!" and gives false.
    bool ValidaDataset();
    // New, edit and delete are enabled exactly when editing does not begin; cancel and confirm
    // exactly when it does.
    void HabilitaEdicao(bool editando);
    void AtualizaNavegacao();

    void btnNovoClick();
    void btnEditarClick();
    void btnCancelarClick();
    void btnConfirmarClick();
    void btnFecharClick();
    void btnPrimeiroClick();
    void btnAnteriorClick();
    void btnProximoClick();
    void btnUltimoClick();
    // Enter reported by the form itself moves the focus on.
    void FormKeyPress(QKeyEvent *event);

protected:
    void FormShow() override;
    void keyPressEvent(QKeyEvent *event) override;

    // The area between the gradient bar and the button box, for a derived form's controls.
    QWidget *body() const { return m_body; }

private:
    void navega(void (DataSource::*move)());
    QWidget *m_body = nullptr;
};

extern TfrmPadrao *frmPadrao; // made by the program block, never shown
