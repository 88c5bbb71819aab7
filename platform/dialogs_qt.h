#pragma once
// The real dialog service: QMessageBox, modal over the active window, focus given back afterwards.
#include "dialogs.h"

namespace platform {

class QtDialogService : public DialogService {
public:
    MessageButton showMessage(const MessageRequest &request) override;
};

} // namespace platform
