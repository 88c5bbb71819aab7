#pragma once
// The framework's message boxes: kinds, captions, and numbered texts from zsismensagem.
#include <QString>

class Tmsn;
extern Tmsn *Mensagens; // the program-wide instance, made and freed by the core object

class Tmsn {
public:
    // Makes a new wait window (no owner, never freed) and points frmAguardar at it.
    Tmsn();

    QString Tabela;    // "zsismensagem"
    quint8 Idioma = 0; // 0 "PTB", 1 "ENG", 2 "ESP"
    QString Texto;     // text of the last CarregaMensagem

    // Closes the wait window the way a form closes (a modal run ends with Cancel).
    void FechaAguarde();
    // Reads message numero in the object's language into Texto. Database errors propagate.
    void CarregaMensagem(qint32 numero);
    // Kinds: 0, 3, 7..255 information; 1, 4 question (Yes default); 5 question (No default);
    // 2 warning; 6 error. A non-zero numero takes its text from the table. A blank caption
    // becomes "Pluvet". True only when a Yes/No box is answered Yes.
    bool Mensagem(qint32 numero, const QString &texto, const QString &titulo, quint8 tipo);
    // An information box with the default caption.
    void Informa(const QString &texto);

    // The language code of Idioma.
    QString CodigoIdioma() const;
};
