#pragma once
// The common base of the framework's windows: a title line across the top and a status bar.
// Made while the core object exists, a window takes the product title and the status bar text
// from it; in every case its client area becomes 662 x 346.
#include "framework/baseform.h"

class PanelStatusBar;
class ShadowLabel;
class QVBoxLayout;

class TfrmPadraoComum : public BaseForm {
    Q_OBJECT
public:
    explicit TfrmPadraoComum(QWidget *parent = nullptr);

    ShadowLabel *RXLabel2 = nullptr;
    PanelStatusBar *StatusBar1 = nullptr;

protected:
    // Builds the design of a derived form without running the creation step, which the most
    // derived constructor runs once its own design stands.
    TfrmPadraoComum(QWidget *parent, const QString &name, const QString &title);

    void FormCreate();
    // The space between the title line and the status bar, where derived forms put their controls.
    QVBoxLayout *body() const { return m_body; }

private:
    QVBoxLayout *m_body = nullptr;
};

extern TfrmPadraoComum *frmPadraoComum; // made by the program block, never shown
