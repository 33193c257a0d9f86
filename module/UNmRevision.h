#pragma once

#include "platform/ui/ModalForm.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

// The reviewer's observation on one settlement: a memo of at most 150 characters that must not be
// blank when accepted.
class TFrmNmRevision : public ui::TModalForm {
public:
    static constexpr int MaxObservaciones = 150;

    explicit TFrmNmRevision(QWidget* parent = nullptr);

    // Accepts the dialog, or tells the user what is missing and keeps it open.
    void btnAceptarClick();

    QLabel* ImgBanner;
    QLabel* Label1;
    QPlainTextEdit* mmoObservaciones;
    QPushButton* btnAceptar;
    QPushButton* btnCancelar;

private:
    void LimitarObservaciones();
};
