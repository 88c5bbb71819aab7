#pragma once
// What every framework window has in common with a VCL form: a show handler that runs each time
// the window is shown, a modal show that hands the show handler's error back to its caller
// (never through Qt's event loop), client and outer sizes, placement, and Esc that does not
// close the window unless the window says so.
#include <QDialog>
#include <exception>

class QVBoxLayout;

class BaseForm : public QDialog {
    Q_OBJECT
public:
    enum class Position { Designed, ScreenCenter, DesktopCenter, MainFormCenter };

    explicit BaseForm(QWidget *parent = nullptr);

    // Shows the window modally and waits for it to close. An error raised by the show handler
    // closes the window and is raised again here, as the VCL's ShowModal lets it through. After
    // a terminate request the show ends at once with Cancel, without the close handler.
    int ShowModal();

    // Closes the window: a modal show ends with Cancel, a modeless window is hidden.
    void Close();

    void setClientSize(int width, int height);
    void setClientWidth(int width) { setClientSize(width, height()); }
    void setClientHeight(int height) { setClientSize(width(), height); }
    // The size of the window with its frame (the frame the window system gives it, none offscreen).
    void setOuterSize(int width, int height);
    QSize outerSize() const;

    // A sizeable window lets the user resize it; otherwise its size changes only under program control.
    void setSizeable(bool sizeable);
    bool sizeable() const { return m_sizeable; }

    void setPosition(Position position) { m_position = position; }

protected:
    // The design of a window: its component name, caption, frame (window flags), placement and
    // background colour.
    void design(const QString &name, const QString &caption, Qt::WindowFlags frame, Position position,
                const QColor &background);
    // A layout that stacks the window's bands (title, body, boxes, status bar) edge to edge.
    QVBoxLayout *stackLayout();

    // Runs at every (non-spontaneous) show, after the window became visible.
    virtual void FormShow() {}
    // Runs when the window closes through Close() or its caption bar.
    virtual void FormClose() {}

    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

    // Ends a modal show, or hides the window, without running FormClose: the way a window
    // goes away when the application is ending. Queued, so it may be asked from the show handler.
    void AbandonLater();

private:
    void place();

    bool m_sizeable = true;
    bool m_inShowModal = false;
    Position m_position = Position::Designed;
    std::exception_ptr m_showError;
};
