#pragma once

#include <QString>
#include <cstdint>

// Whom a run works for: the company, its country, the user and the database driver of the session. On
// the desktop they come from the host's application object and the login; a run without a display takes
// them from its request.
class TzrContextoCorrida {
public:
    virtual ~TzrContextoCorrida() = default;

    // The company chosen now; it changes with the form's company combo.
    virtual std::int32_t Empresa() const = 0;
    // The company's country (PAI_EMPR); 0 before a company is chosen.
    virtual std::int32_t PaisEmpresa() const = 0;
    virtual QString CodigoUsuario() const = 0;
    // "ORA", "MSSQL" or "SYBASE".
    virtual QString Driver() const = 0;

protected:
    TzrContextoCorrida() = default;
    TzrContextoCorrida(const TzrContextoCorrida&) = default;
    TzrContextoCorrida& operator=(const TzrContextoCorrida&) = default;
};
