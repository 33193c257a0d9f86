-- Payroll database of the application server (SQLite).
--
-- Declared types carry the dataset field types: the server maps sqlite3_column_decltype to them.
--   SMALLINT 16-bit codes, INTEGER 32-bit numbers, FLOAT the employee code, amounts and identity-like
--   numbers, VARCHAR(n) text of at most n characters (SQLite keeps the width only as the field size),
--   CHAR(1) S/N flags and one-letter codes, TEXT memos, BLOB images, DATE pure dates, DATETIME dates
--   with a time of day.
-- Dates are text in one form only, 'YYYY-MM-DD HH:MM:SS', and a pure date is always at 00:00:00:
--   the settlement queries compare dates for equality with bound parameters, so a date stored in any
--   other form would silently miss. The CHECK on every date column refuses any other form.
-- Yes/no columns hold 'S' or 'N'; readers test = 'S', so NULL counts as no.
-- Line and register tables without a natural key (the same concept and date can repeat across
--   re-settlements and garnishments) are keyed by SQLite's rowid and indexed on the employee-contract
--   key. There are no foreign keys: the module only reads these tables and the demo loader fills them
--   in any order.
-- The file runs as a whole through sqlite3_exec on an empty database; connection settings (journal
--   mode, busy timeout) belong to the server.

-- ====================================================================================================
-- Employees, contracts and positions
-- ====================================================================================================

-- Personnel master: one row per employee of a company.
CREATE TABLE BI_EMPLE (
    COD_EMPR SMALLINT     NOT NULL,
    COD_EMPL FLOAT        NOT NULL,
    NOM_EMPL VARCHAR(25),
    APE_EMPL VARCHAR(25),
    TIP_DOCU CHAR(1),
    COD_INTE VARCHAR(20),            -- type and width guessed
    REL_EMPL VARCHAR(20),
    COR_PERS VARCHAR(60),            -- personal mail address; the server mails the documents to it
    COR_INST VARCHAR(60),            -- institutional mail address, used instead when the run asks
    PRIMARY KEY (COD_EMPR, COD_EMPL)
);

-- Employment contracts; (COD_EMPR, COD_EMPL, NRO_CONT) is the employee-contract key used everywhere.
CREATE TABLE NM_CONTR (
    COD_EMPR SMALLINT     NOT NULL,
    COD_EMPL FLOAT        NOT NULL,
    NRO_CONT VARCHAR(12)  NOT NULL,
    TIP_CONT CHAR(1),
    TIP_CNFJ CHAR(1),
    COD_CENP SMALLINT,
    COD_CCOS SMALLINT,
    FOR_PAGO CHAR(1),                -- type guessed; stands in for TIP_CONC in the empty-shape query
    COD_TNOM SMALLINT,
    COD_GPRO INTEGER,
    RMT_NIVE INTEGER,
    SUE_BASI FLOAT,
    FEC_SUEL DATE         CHECK (FEC_SUEL IS NULL OR FEC_SUEL GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] 00:00:00'),
    SUE_ANTE FLOAT,
    REG_CESA CHAR(1),
    FEC_INGR DATE         CHECK (FEC_INGR IS NULL OR FEC_INGR GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] 00:00:00'),
    TIP_SALA CHAR(1),
    FEC_VENC DATE         CHECK (FEC_VENC IS NULL OR FEC_VENC GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] 00:00:00'),
    COD_CARG VARCHAR(6),
    FEC_DEJA DATE         CHECK (FEC_DEJA IS NULL OR FEC_DEJA GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] 00:00:00'),
    COD_MDEJ VARCHAR(5),
    COD_ARBO INTEGER,
    IDE_ARBO VARCHAR(10),            -- width guessed
    COD_NIV1 VARCHAR(20),            -- width guessed
    COD_NIV2 VARCHAR(20),            -- width guessed
    COD_NIV3 VARCHAR(20),            -- width guessed
    COD_NIV4 VARCHAR(20),            -- width guessed
    COD_NIV5 VARCHAR(20),            -- width guessed
    COD_NIV6 VARCHAR(20),            -- width guessed
    COD_NIV7 VARCHAR(20),            -- width guessed
    FEC_CESA DATE         CHECK (FEC_CESA IS NULL OR FEC_CESA GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] 00:00:00'),
    IND_ACTI CHAR(1),
    FEC_ANTI DATE         CHECK (FEC_ANTI IS NULL OR FEC_ANTI GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] 00:00:00'),
    COD_ESCA VARCHAR(5),             -- width guessed
    CON_FIJ1 FLOAT,
    CON_FIJ2 FLOAT,
    CON_FIJ3 FLOAT,
    COD_CARE VARCHAR(6),             -- width guessed
    FEC_REVI DATE         CHECK (FEC_REVI IS NULL OR FEC_REVI GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] 00:00:00'),
    SUS_PATR CHAR(1),
    TIP_REMU CHAR(1),
    GAS_PERS CHAR(1),
    CES_CONG CHAR(1),
    OBS_ERV2 VARCHAR(255),           -- width guessed
    FOL_CONT VARCHAR(40),            -- width guessed
    VAL_COMP FLOAT,
    PRIMARY KEY (COD_EMPR, COD_EMPL, NRO_CONT)
);

-- Prototype (payroll-profile) groups.
CREATE TABLE NM_GPROT (
    COD_EMPR SMALLINT     NOT NULL,
    COD_GPRO INTEGER      NOT NULL,
    NOM_GPRO VARCHAR(40),            -- width guessed
    COD_PARE SMALLINT,
    PRIMARY KEY (COD_EMPR, COD_GPRO)
);

-- Pay-period definitions.
CREATE TABLE NM_PARES (
    COD_EMPR SMALLINT     NOT NULL,
    COD_PARE SMALLINT     NOT NULL,
    NOM_PARE VARCHAR(50),            -- width guessed
    DIA_TOMA CHAR(1),
    NUM_PERI SMALLINT,
    TIP_PAGO VARCHAR(10),            -- width guessed
    DIA_PERI SMALLINT,
    PRIMARY KEY (COD_EMPR, COD_PARE)
);

-- Payroll periods of each pay-period code.
CREATE TABLE NM_PERIO (
    COD_EMPR SMALLINT     NOT NULL,
    COD_PARE SMALLINT     NOT NULL,
    FEC_DESD DATE         NOT NULL CHECK (FEC_DESD GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] 00:00:00'),
    FEC_HAST DATE         CHECK (FEC_HAST IS NULL OR FEC_HAST GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] 00:00:00'),
    PRIMARY KEY (COD_EMPR, COD_PARE, FEC_DESD)
);

-- Payment / work centres.
CREATE TABLE NM_CENTP (
    COD_EMPR SMALLINT     NOT NULL,
    COD_CENP SMALLINT     NOT NULL,
    NOM_CENP VARCHAR(60),            -- width guessed
    PRIMARY KEY (COD_EMPR, COD_CENP)
);

-- Salary history of a contract: the fixed salary concepts of each salary change.
CREATE TABLE NM_HSUEL (
    COD_EMPR SMALLINT     NOT NULL,
    COD_EMPL FLOAT        NOT NULL,
    NRO_CONT VARCHAR(12)  NOT NULL,
    RMT_HSUE INTEGER      NOT NULL,
    IND_CONC SMALLINT     NOT NULL,
    FEC_NOVE DATE         CHECK (FEC_NOVE IS NULL OR FEC_NOVE GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] 00:00:00'),
    COD_CONC SMALLINT,
    NOM_CONC VARCHAR(40),
    VAL_CONC FLOAT,
    PRIMARY KEY (COD_EMPR, COD_EMPL, NRO_CONT, RMT_HSUE, IND_CONC)
);

-- Employer substitution: the substituting company of a contract.
CREATE TABLE NM_SUSPG (
    COD_EMPR SMALLINT     NOT NULL,
    COD_EMPL FLOAT        NOT NULL,
    NRO_CONT VARCHAR(12)  NOT NULL,
    COD_EMDE SMALLINT,
    PRIMARY KEY (COD_EMPR, COD_EMPL, NRO_CONT)
);

-- Related positions.
CREATE TABLE NM_CAREL (
    COD_EMPR SMALLINT     NOT NULL,
    COD_CARE VARCHAR(6)   NOT NULL,  -- width guessed
    NOM_CARE VARCHAR(40),            -- width guessed
    PRIMARY KEY (COD_EMPR, COD_CARE)
);

-- Leaving (retirement) reasons.
CREATE TABLE NM_MDEJA (
    COD_EMPR SMALLINT     NOT NULL,
    COD_MDEJ VARCHAR(5)   NOT NULL,
    NOM_MDEJ VARCHAR(40),
    PRIMARY KEY (COD_EMPR, COD_MDEJ)
);

-- Job (position) states.
CREATE TABLE NM_ESCAR (
    COD_EMPR SMALLINT     NOT NULL,
    COD_ESCA VARCHAR(5)   NOT NULL,  -- width guessed
    NOM_ESCA VARCHAR(40),            -- width guessed
    PRIMARY KEY (COD_EMPR, COD_ESCA)
);

-- Acting assignments ("encargos") of a contract.
CREATE TABLE NM_ENCAR (
    COD_EMPR SMALLINT     NOT NULL,
    COD_EMPL FLOAT        NOT NULL,
    NRO_CONT VARCHAR(12)  NOT NULL,
    FEC_INIC DATE         NOT NULL CHECK (FEC_INIC GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] 00:00:00'),
    FEC_FINA DATE         CHECK (FEC_FINA IS NULL OR FEC_FINA GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] 00:00:00'),
    PRIMARY KEY (COD_EMPR, COD_EMPL, NRO_CONT, FEC_INIC)
);

-- Sequence numbers ("consecutivo") of definitive settlements.
CREATE TABLE NM_CLIDE (
    COD_EMPR SMALLINT     NOT NULL,
    COD_EMPL FLOAT        NOT NULL,
    NRO_CONT VARCHAR(12)  NOT NULL,
    SEC_DEFI INTEGER      NOT NULL,
    FEC_PAGO DATE         CHECK (FEC_PAGO IS NULL OR FEC_PAGO GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] 00:00:00'),
    FEC_DEJA DATE         CHECK (FEC_DEJA IS NULL OR FEC_DEJA GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] 00:00:00'),
    PRIMARY KEY (COD_EMPR, COD_EMPL, NRO_CONT, SEC_DEFI)
);

-- ====================================================================================================
-- Company parameters
-- ====================================================================================================

-- Concept codes the settlement uses, one row per company.
CREATE TABLE NM_PARCO (
    COD_EMPR SMALLINT     NOT NULL,
    COD_CSCG SMALLINT,
    COD_SALU SMALLINT,
    COD_PENS SMALLINT,
    COD_VACD SMALLINT,
    COD_PRI1 SMALLINT,
    COD_PRI2 SMALLINT,
    COD_VACR SMALLINT,
    COD_CESD SMALLINT,
    COD_SUEL SMALLINT,
    COD_TRAN SMALLINT,
    COD_RETE SMALLINT,
    COD_FONS SMALLINT,
    COD_INDE SMALLINT,
    COD_VACT SMALLINT,
    COD_RTPL VARCHAR(200),           -- type and width guessed: concept codes pasted into IN (...)
    COD_CESA SMALLINT,
    COD_RMPL SMALLINT,
    COD_RPOI SMALLINT,
    COD_COMI SMALLINT,
    COD_INTC SMALLINT,
    COD_VACP SMALLINT,
    COD_INMV SMALLINT,
    COD_CON1 SMALLINT,
    COD_CON2 SMALLINT,
    COD_CON3 SMALLINT,
    PRIMARY KEY (COD_EMPR)
);

-- Definitive-settlement switches of a company.
CREATE TABLE NM_PADEF (
    COD_EMPR SMALLINT     NOT NULL,
    RLD_LEBA CHAR(1),
    IND_FINI CHAR(1),
    ACT_REVI CHAR(1),
    PAG_DOMP CHAR(1),
    PAG_DOMI CHAR(1),
    COD_PAGD INTEGER,
    CON_LIDF CHAR(1),
    PRIMARY KEY (COD_EMPR)
);

-- Settlement parameters of a company, read whole; only the company code is known.
CREATE TABLE NM_PLIPR (
    COD_EMPR SMALLINT     NOT NULL,
    PRIMARY KEY (COD_EMPR)
);

-- Severance concepts and severance-fund concept of a company.
CREATE TABLE NM_PCESA (
    COD_EMPR SMALLINT     NOT NULL,
    COD_CONC SMALLINT     NOT NULL,
    COD_CCFA SMALLINT,
    MAN_CCFA CHAR(1),
    PRIMARY KEY (COD_EMPR, COD_CONC)
);

-- Bonus parameters of a company.
CREATE TABLE NM_PABON (
    COD_EMPR SMALLINT     NOT NULL,
    CON_ANTD SMALLINT,
    PRIMARY KEY (COD_EMPR)
);

-- Payroll variables of a company, values as text (HOR_MESS, REP_ETarvo).
CREATE TABLE NM_VARIG (
    COD_EMPR SMALLINT     NOT NULL,
    COD_VARI VARCHAR(20)  NOT NULL,  -- width guessed
    VAL_VARI VARCHAR(100),           -- width guessed
    PRIMARY KEY (COD_EMPR, COD_VARI)
);

-- ====================================================================================================
-- Concepts, prototypes and group parameters
-- ====================================================================================================

-- Payroll concepts of a company.
CREATE TABLE NM_CONCE (
    COD_EMPR SMALLINT     NOT NULL,
    COD_CONC SMALLINT     NOT NULL,
    NOM_CONC VARCHAR(40),
    TIP_CONC CHAR(1),
    CON_REAJ SMALLINT,
    DIA_CONT SMALLINT,
    BAS_UNIC CHAR(1),
    COD_PROT INTEGER,
    COD_ACUM SMALLINT,
    PRIMARY KEY (COD_EMPR, COD_CONC)
);

-- Prototypes: named concept lists.
CREATE TABLE NM_TPROT (
    COD_EMPR SMALLINT     NOT NULL,
    COD_PROT INTEGER      NOT NULL,
    NOM_PROT VARCHAR(40),            -- width guessed
    PRIMARY KEY (COD_EMPR, COD_PROT)
);

-- Concepts of a prototype.
CREATE TABLE NM_PROTO (
    COD_EMPR SMALLINT     NOT NULL,
    COD_PROT INTEGER      NOT NULL,
    COD_CONC SMALLINT     NOT NULL,
    POR_PROM FLOAT,
    PRIMARY KEY (COD_EMPR, COD_PROT, COD_CONC)
);

-- Prototypes listed for a prototype group, with a priority.
CREATE TABLE NM_DPROL (
    COD_EMPR SMALLINT     NOT NULL,
    COD_GPRO INTEGER      NOT NULL,
    COD_PROT INTEGER      NOT NULL,
    PRI_PROT SMALLINT,
    PRIMARY KEY (COD_EMPR, COD_GPRO, COD_PROT)
);

-- Vacation and recreation bonus concepts per group.
CREATE TABLE NM_PAVAC (
    COD_EMPR SMALLINT     NOT NULL,
    COD_GPRO INTEGER      NOT NULL,
    CON_PRI1 SMALLINT,
    CON_PRI2 SMALLINT,
    PRIMARY KEY (COD_EMPR, COD_GPRO)
);

-- Bonus concept per group and process.
CREATE TABLE NM_PARAB (
    COD_EMPR SMALLINT     NOT NULL,
    COD_GPRO INTEGER      NOT NULL,
    PRO_CESO SMALLINT     NOT NULL,
    QUI_NQUE SMALLINT,
    PRIMARY KEY (COD_EMPR, COD_GPRO, PRO_CESO)
);

-- Benefit concepts per group with the prototype of their base.
CREATE TABLE NM_BENES (
    COD_EMPR SMALLINT     NOT NULL,
    COD_GPRO INTEGER      NOT NULL,
    COD_CONC SMALLINT     NOT NULL,
    COD_PROT INTEGER,
    PRIMARY KEY (COD_EMPR, COD_GPRO, COD_CONC)
);

-- Prototype of the gratification and second bonus per group (Peru).
CREATE TABLE NM_PROLD (
    COD_EMPR SMALLINT     NOT NULL,
    COD_GPRO INTEGER      NOT NULL,
    COD_PREX INTEGER,
    PRIMARY KEY (COD_EMPR, COD_GPRO)
);

-- Prototype of the concepts subject to garnishment.
CREATE TABLE NM_PAEMB (
    COD_EMPR SMALLINT     NOT NULL,
    COD_PROT INTEGER,
    PRIMARY KEY (COD_EMPR)
);

-- Value ranges; only the two inclusive-limit flags are known.
CREATE TABLE NM_RANGO (
    COD_EMPR SMALLINT     NOT NULL,
    INC_LIMI CHAR(1),
    INC_LIMS CHAR(1),
    PRIMARY KEY (COD_EMPR)
);

-- Detail of value ranges; no column of it is known, so it holds only the company code.
CREATE TABLE NM_DERAN (
    COD_EMPR SMALLINT     NOT NULL
);

-- ====================================================================================================
-- Companies, currencies, program texts, organisation tree, cost centres
-- ====================================================================================================

-- Companies, with the words used to write amounts in letters.
CREATE TABLE GN_EMPRE (
    COD_EMPR SMALLINT     NOT NULL,
    PAI_EMPR SMALLINT,
    NOM_EMPR VARCHAR(80),
    NIT_EMPR VARCHAR(20),            -- width guessed
    BMP_REPO BLOB,
    COD_MONE SMALLINT,
    DIR_EMPR VARCHAR(60),
    IDE_ALNU CHAR(1),
    UNI_DADE VARCHAR(20),            -- width guessed
    UNI_DADS VARCHAR(20),            -- width guessed
    CEN_TAVO VARCHAR(20),            -- width guessed
    TER_MINA VARCHAR(20),            -- width guessed
    FOR_CTVO VARCHAR(10),            -- width guessed
    PRIMARY KEY (COD_EMPR)
);

-- Currencies.
CREATE TABLE GN_MONED (
    COD_MONE SMALLINT     NOT NULL,
    SIM_MONE VARCHAR(5),             -- width guessed
    PRIMARY KEY (COD_MONE)
);

-- Country parameters, read whole; only the country code is known.
CREATE TABLE GN_PAPAI (
    COD_INTE SMALLINT     NOT NULL,
    PRIMARY KEY (COD_INTE)
);

-- Program texts: letter texts and signature settings per company, program and text number.
CREATE TABLE GN_TEXPR (
    COD_EMPR SMALLINT     NOT NULL,
    COD_PROG VARCHAR(8)   NOT NULL,
    SEC_CUEN SMALLINT     NOT NULL,
    MAN_TICO CHAR(1),
    TEX_PROG TEXT,
    TEX_PROF TEXT,
    TEX_PROS TEXT,
    FIR_DIGI CHAR(1),
    DIR_IMAG VARCHAR(255),           -- width guessed
    SEC_FIRM CHAR(1),
    PRIMARY KEY (COD_EMPR, COD_PROG, SEC_CUEN)
);

-- Organisation tree nodes.
CREATE TABLE GN_ANIVE (
    COD_EMPR SMALLINT     NOT NULL,
    COD_ARBO INTEGER      NOT NULL,
    IDE_ARBO VARCHAR(10)  NOT NULL,  -- width guessed
    RMT_ANIV INTEGER      NOT NULL,
    RMT_ANTE INTEGER,
    NUM_NIVE SMALLINT,
    COD_NIVE VARCHAR(20),            -- width guessed
    IDE_NIVE VARCHAR(10),            -- width guessed
    PRIMARY KEY (COD_EMPR, COD_ARBO, IDE_ARBO, RMT_ANIV)
);

-- Organisation units: names per tree, level and code.
CREATE TABLE GN_NIVEL (
    COD_EMPR SMALLINT     NOT NULL,
    COD_ARBO INTEGER      NOT NULL,
    IDE_ARBO VARCHAR(10)  NOT NULL,  -- width guessed
    NUM_NIVE SMALLINT     NOT NULL,
    COD_NIVE VARCHAR(20)  NOT NULL,  -- width guessed
    IDE_NIVE VARCHAR(10),            -- width guessed
    NOM_NIVE VARCHAR(60),            -- width guessed
    PRIMARY KEY (COD_EMPR, COD_ARBO, IDE_ARBO, NUM_NIVE, COD_NIVE)
);

-- Signature file of an organisation unit.
CREATE TABLE GN_INFSC (
    COD_EMPR SMALLINT     NOT NULL,
    COD_ARBO INTEGER      NOT NULL,
    IDE_ARBO VARCHAR(10)  NOT NULL,  -- width guessed
    NUM_NIVE SMALLINT     NOT NULL,
    COD_NIVE VARCHAR(20)  NOT NULL,  -- width guessed
    SEC_FIRM VARCHAR(100),           -- width guessed
    PRIMARY KEY (COD_EMPR, COD_ARBO, IDE_ARBO, NUM_NIVE, COD_NIVE)
);

-- Cost centres.
CREATE TABLE GN_CCOST (
    COD_EMPR SMALLINT     NOT NULL,
    COD_CCOS SMALLINT     NOT NULL,
    NOM_CCOS VARCHAR(100),           -- width guessed
    COD_TIPO SMALLINT,
    PRIMARY KEY (COD_EMPR, COD_CCOS)
);

-- Cost-centre types (business units).
CREATE TABLE GN_TIPCC (
    COD_EMPR SMALLINT     NOT NULL,
    COD_TIPO SMALLINT     NOT NULL,
    NOM_TIPO VARCHAR(80),            -- width guessed
    PRIMARY KEY (COD_EMPR, COD_TIPO)
);

-- Third parties.
CREATE TABLE GN_TERCE (
    COD_EMPR SMALLINT     NOT NULL,
    COD_TERC FLOAT        NOT NULL,
    NOM_TERC VARCHAR(40),            -- width guessed
    APE_TERC VARCHAR(40),            -- width guessed
    PRIMARY KEY (COD_EMPR, COD_TERC)
);

-- Countries.
CREATE TABLE GN_PAISE (
    COD_PAIS SMALLINT     NOT NULL,
    PRIMARY KEY (COD_PAIS)
);

-- Political division: departments (COD_MPIO 0), municipalities (COD_LOCA 0) and localities.
CREATE TABLE GN_DIVIP (
    COD_PAIS SMALLINT     NOT NULL,
    COD_DPTO SMALLINT     NOT NULL,
    COD_MPIO SMALLINT     NOT NULL,
    COD_LOCA SMALLINT     NOT NULL,
    NOM_MPIO VARCHAR(60),            -- width guessed
    PRIMARY KEY (COD_PAIS, COD_DPTO, COD_MPIO, COD_LOCA)
);

-- Program master.
CREATE TABLE GN_PROGR (
    COD_PROG VARCHAR(8)   NOT NULL,
    PRIMARY KEY (COD_PROG)
);

-- ====================================================================================================
-- Personnel property, benefit providers, health affiliation (Peru)
-- ====================================================================================================

-- Company property items delivered to employees.
CREATE TABLE BI_ENTPR (
    COD_EMPR SMALLINT     NOT NULL,
    COD_EMPL FLOAT        NOT NULL,
    COD_PREN SMALLINT     NOT NULL,
    FEC_ENTR DATE         NOT NULL CHECK (FEC_ENTR GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] 00:00:00'),
    CAN_ENTR FLOAT,
    COL_PREN VARCHAR(40),            -- width guessed
    EST_ENTR CHAR(1),
    PRE_DEVO CHAR(1),
    PRIMARY KEY (COD_EMPR, COD_EMPL, COD_PREN, FEC_ENTR)
);

-- Property items (garments, tools).
CREATE TABLE BI_PREND (
    COD_EMPR SMALLINT     NOT NULL,
    COD_PREN SMALLINT     NOT NULL,
    NOM_PREN VARCHAR(40),            -- width guessed
    VAL_PREN FLOAT,
    PRIMARY KEY (COD_EMPR, COD_PREN)
);

-- Benefit (social-security) providers; rows of company 1 serve every company.
CREATE TABLE NM_BEPRO (
    COD_EMPR SMALLINT     NOT NULL,
    IND_PROV CHAR(1),
    TIP_PAGO VARCHAR(3),             -- width guessed
    NOM_PROV VARCHAR(80),            -- width guessed
    POR_PROV FLOAT
);

-- Health-insurance (EPS) affiliation of a contract (Peru).
CREATE TABLE NM_PESUN (
    COD_EMPR SMALLINT     NOT NULL,
    COD_EMPL FLOAT        NOT NULL,
    NRO_CONT VARCHAR(12)  NOT NULL,
    EPS_AFIL CHAR(1),
    PRIMARY KEY (COD_EMPR, COD_EMPL, NRO_CONT)
);

-- ====================================================================================================
-- Annex pages of the prose-style settlement
-- ====================================================================================================

-- Annex pages of the prose-style settlement: title and column headings.
CREATE TABLE NM_ANEPS (
    COD_EMPR SMALLINT     NOT NULL,
    SEC_ANEP SMALLINT     NOT NULL,
    TIT_ANEX VARCHAR(100),           -- width guessed
    PRI_TITU VARCHAR(60),            -- width guessed
    SEG_TITU VARCHAR(60),            -- width guessed
    TER_TITU VARCHAR(60),            -- width guessed
    CUA_TITU VARCHAR(60),            -- width guessed
    OBS_ERVA VARCHAR(255),           -- width guessed
    PRIMARY KEY (COD_EMPR, SEC_ANEP)
);

-- Annex pages assigned to a prototype group.
CREATE TABLE NM_DANGP (
    COD_EMPR SMALLINT     NOT NULL,
    SEC_ANEP SMALLINT     NOT NULL,
    COD_GPRO INTEGER      NOT NULL,
    PRIMARY KEY (COD_EMPR, SEC_ANEP, COD_GPRO)
);

-- Lines of an annex page.
CREATE TABLE NM_DANPE (
    COD_EMPR SMALLINT     NOT NULL,
    SEC_ANEP SMALLINT     NOT NULL,
    SEC_REGI SMALLINT     NOT NULL,
    PRI_DESC VARCHAR(100),           -- width guessed
    SEG_DESC VARCHAR(100),           -- width guessed
    TER_DESC VARCHAR(100),           -- width guessed
    CUA_DESC VARCHAR(100),           -- width guessed
    PRIMARY KEY (COD_EMPR, SEC_ANEP, SEC_REGI)
);

-- ====================================================================================================
-- Settlement and payroll lines, garnishments
-- ====================================================================================================

-- Pre-payroll lines: the settlement's own payroll lines before accumulation.
CREATE TABLE NM_PRENO (
    COD_EMPR SMALLINT     NOT NULL,
    COD_EMPL FLOAT        NOT NULL,
    NRO_CONT VARCHAR(12)  NOT NULL,
    COD_CONC SMALLINT,
    TIP_NOMI CHAR(1),
    FEC_ACUM DATE         CHECK (FEC_ACUM IS NULL OR FEC_ACUM GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] 00:00:00'),
    FEC_INIC DATE         CHECK (FEC_INIC IS NULL OR FEC_INIC GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] 00:00:00'),
    FEC_FINA DATE         CHECK (FEC_FINA IS NULL OR FEC_FINA GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] 00:00:00'),
    CAN_ACUM FLOAT,
    VAL_ACUM FLOAT,
    VAL_TOTA FLOAT,
    NUM_DIAS FLOAT,
    IND_PRO8 CHAR(1),
    OBS_ERVA VARCHAR(150),           -- width guessed
    SEC_CONC INTEGER,
    ACT_USUA VARCHAR(8),
    ACT_ESTA CHAR(1)
);
CREATE INDEX IX_NM_PRENO_CONT ON NM_PRENO (COD_EMPR, COD_EMPL, NRO_CONT);

-- Accumulated payroll lines.
CREATE TABLE NM_ACUMU (
    COD_EMPR SMALLINT     NOT NULL,
    COD_EMPL FLOAT        NOT NULL,
    NRO_CONT VARCHAR(12)  NOT NULL,
    COD_CONC SMALLINT,
    TIP_NOMI CHAR(1),
    FEC_ACUM DATE         CHECK (FEC_ACUM IS NULL OR FEC_ACUM GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] 00:00:00'),
    FEC_INIC DATE         CHECK (FEC_INIC IS NULL OR FEC_INIC GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] 00:00:00'),
    FEC_FINA DATE         CHECK (FEC_FINA IS NULL OR FEC_FINA GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] 00:00:00'),
    CAN_ACUM FLOAT,
    VAL_ACUM FLOAT,
    VAL_TOTA FLOAT,
    NUM_DIAS FLOAT,
    IND_PRO8 CHAR(1),
    OBS_ERVA VARCHAR(150),           -- width guessed
    SEC_CONC INTEGER,
    ACT_USUA VARCHAR(8)
);
CREATE INDEX IX_NM_ACUMU_CONT ON NM_ACUMU (COD_EMPR, COD_EMPL, NRO_CONT);

-- Novelties: instalment lines of a contract.
CREATE TABLE NM_NOVED (
    COD_EMPR SMALLINT     NOT NULL,
    COD_EMPL FLOAT        NOT NULL,
    NRO_CONT VARCHAR(12)  NOT NULL,
    COD_CONC SMALLINT,
    FEC_PAGO DATE         CHECK (FEC_PAGO IS NULL OR FEC_PAGO GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] 00:00:00'),
    VAL_CUOT FLOAT,
    CAN_NOVE FLOAT,
    VAL_TOTA FLOAT,
    ACT_USUA VARCHAR(8)
);
CREATE INDEX IX_NM_NOVED_CONT ON NM_NOVED (COD_EMPR, COD_EMPL, NRO_CONT);

-- Novelty amounts not applied by the payroll.
CREATE TABLE NM_NOSLD (
    COD_EMPR SMALLINT     NOT NULL,
    FEC_PAGO DATE         NOT NULL CHECK (FEC_PAGO GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] 00:00:00'),
    COD_EMPL FLOAT        NOT NULL,
    NRO_CONT VARCHAR(12)  NOT NULL,
    COD_CONC SMALLINT     NOT NULL,
    VAL_NOVE FLOAT,
    PRIMARY KEY (COD_EMPR, FEC_PAGO, COD_EMPL, NRO_CONT, COD_CONC)
);

-- Garnishments and their beneficiaries.
CREATE TABLE NM_EMBAR (
    COD_EMPR SMALLINT     NOT NULL,
    RMT_EMBA INTEGER      NOT NULL,
    POR_DESC FLOAT,
    CED_DEMA VARCHAR(20),            -- width guessed
    NOM_DEMA VARCHAR(40),            -- width guessed
    APE_DEMA VARCHAR(40),            -- width guessed
    PRIMARY KEY (COD_EMPR, RMT_EMBA)
);

-- Concepts a garnishment takes a share of.
CREATE TABLE NM_CONEM (
    COD_EMPR SMALLINT     NOT NULL,
    RMT_EMBA INTEGER      NOT NULL,
    COD_CONC SMALLINT     NOT NULL,
    VAL_CONC FLOAT,
    POR_CONC FLOAT,
    PRIMARY KEY (COD_EMPR, RMT_EMBA, COD_CONC)
);

-- ====================================================================================================
-- Severance
-- ====================================================================================================

-- Severance register: one row per severance settlement (definitive, partial, year-end, re-settlement).
CREATE TABLE NM_CESAN (
    COD_EMPR SMALLINT     NOT NULL,
    COD_EMPL FLOAT        NOT NULL,
    NRO_CONT VARCHAR(12)  NOT NULL,
    RMT_CESA INTEGER      NOT NULL,
    SEC_EMPL INTEGER,
    PER_LIQU VARCHAR(20),            -- width guessed
    NRO_RESO VARCHAR(12),
    FEC_RESO DATE         CHECK (FEC_RESO IS NULL OR FEC_RESO GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] 00:00:00'),
    FEC_DESD DATE         CHECK (FEC_DESD IS NULL OR FEC_DESD GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] 00:00:00'),
    FEC_HAST DATE         CHECK (FEC_HAST IS NULL OR FEC_HAST GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] 00:00:00'),
    DIA_TRAB FLOAT,
    DIA_NOTR FLOAT,
    FEC_CESA DATE         CHECK (FEC_CESA IS NULL OR FEC_CESA GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] 00:00:00'),
    FEC_INTE DATE         CHECK (FEC_INTE IS NULL OR FEC_INTE GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] 00:00:00'),
    SUE_BASI FLOAT,
    SAL_VARI FLOAT,
    BAS_LIQU FLOAT,
    VAL_CESA FLOAT,
    VAL_INTE FLOAT,
    POR_INTE FLOAT,
    VAL_PCES FLOAT,
    VAL_PINT FLOAT,
    VAL_CUOT FLOAT,
    VAL_TOTA FLOAT,
    VAL_PAGA FLOAT,
    VAL_SCES FLOAT,
    VAL_SINT FLOAT,
    VAL_SALD FLOAT,
    TIP_CESA CHAR(1),
    TIP_REGI CHAR(1),
    NRO_AUTO VARCHAR(10),
    FEC_AUTO DATE         CHECK (FEC_AUTO IS NULL OR FEC_AUTO GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] 00:00:00'),
    COD_MCES CHAR(1),
    COD_ENTI SMALLINT,
    COD_SUCU SMALLINT,
    NUM_CHEQ VARCHAR(12),
    ACT_USUA VARCHAR(8),
    ACT_HORA DATETIME     CHECK (ACT_HORA IS NULL OR ACT_HORA GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]'),
    ACT_ESTA CHAR(1),
    COD_TERC FLOAT,
    OBS_ERVA VARCHAR(150),           -- width guessed
    PRIMARY KEY (COD_EMPR, COD_EMPL, NRO_CONT, RMT_CESA)
);

-- Partial severance requests.
CREATE TABLE NM_CESPA (
    COD_EMPR SMALLINT     NOT NULL,
    COD_EMPL FLOAT        NOT NULL,
    NRO_CONT VARCHAR(12)  NOT NULL,
    FEC_PLIQ DATE         NOT NULL CHECK (FEC_PLIQ GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] 00:00:00'),
    COD_RETI VARCHAR(5),             -- width guessed
    VAL_PCES FLOAT,
    COD_MCES CHAR(1),
    TIP_SOLI CHAR(1),
    PRIMARY KEY (COD_EMPR, COD_EMPL, NRO_CONT, FEC_PLIQ)
);

-- ====================================================================================================
-- Bases, bonuses, vacations
-- ====================================================================================================

-- Bases register: the base concepts behind each liquidated concept.
CREATE TABLE NM_BASES (
    COD_EMPR SMALLINT     NOT NULL,
    COD_EMPL FLOAT        NOT NULL,
    NRO_CONT VARCHAR(12)  NOT NULL,
    PRO_CESO CHAR(1),
    CON_LIQU SMALLINT,
    COD_CONC SMALLINT,
    FEC_LIQU DATE         CHECK (FEC_LIQU IS NULL OR FEC_LIQU GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] 00:00:00'),
    FEC_BASE DATE         CHECK (FEC_BASE IS NULL OR FEC_BASE GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] 00:00:00'),
    VAL_BASE FLOAT,
    COD_PROT INTEGER,
    OBS_ERVA VARCHAR(150)            -- width guessed
);
CREATE INDEX IX_NM_BASES_CONT ON NM_BASES (COD_EMPR, COD_EMPL, NRO_CONT);

-- Bonus (prima) settlements.
CREATE TABLE NM_PRIMA (
    COD_EMPR SMALLINT     NOT NULL,
    COD_EMPL FLOAT        NOT NULL,
    NRO_CONT VARCHAR(12)  NOT NULL,
    TIP_LPRI CHAR(1),
    FEC_DESD DATE         CHECK (FEC_DESD IS NULL OR FEC_DESD GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] 00:00:00'),
    FEC_HAST DATE         CHECK (FEC_HAST IS NULL OR FEC_HAST GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] 00:00:00'),
    DIA_LABO FLOAT,
    DIA_NOTR FLOAT,
    FEC_PAGO DATE         CHECK (FEC_PAGO IS NULL OR FEC_PAGO GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] 00:00:00'),
    BAS_LIQU FLOAT,
    COD_CONC SMALLINT,
    VAL_PRIM FLOAT,
    OBS_ERVA VARCHAR(150)            -- width guessed
);
CREATE INDEX IX_NM_PRIMA_CONT ON NM_PRIMA (COD_EMPR, COD_EMPL, NRO_CONT);

-- Vacation settlements, one row per accrual period.
CREATE TABLE NM_VACAC (
    COD_EMPR SMALLINT     NOT NULL,
    COD_EMPL FLOAT        NOT NULL,
    NRO_CONT VARCHAR(12)  NOT NULL,
    FEC_PAGO DATE         CHECK (FEC_PAGO IS NULL OR FEC_PAGO GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] 00:00:00'),
    FEC_CAU1 DATE         CHECK (FEC_CAU1 IS NULL OR FEC_CAU1 GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] 00:00:00'),
    FEC_CAU2 DATE         CHECK (FEC_CAU2 IS NULL OR FEC_CAU2 GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] 00:00:00'),
    ULT_SUEL FLOAT,
    PRO_VARI FLOAT,
    OBS_ERVA VARCHAR(150),           -- width guessed
    TIP_LIQU CHAR(1),
    AUT_MINT VARCHAR(10),            -- width guessed
    TIP_VACA CHAR(1),
    DIA_PAGD FLOAT,
    COM_DINE FLOAT,
    DIA_ACUM FLOAT,
    DIA_TOMD FLOAT,
    DIA_TOMT FLOAT
);
CREATE INDEX IX_NM_VACAC_CONT ON NM_VACAC (COD_EMPR, COD_EMPL, NRO_CONT);

-- Vacation and recreation bonus register.
CREATE TABLE NM_EXVAC (
    COD_EMPR SMALLINT     NOT NULL,
    COD_EMPL FLOAT        NOT NULL,
    NRO_CONT VARCHAR(12)  NOT NULL,
    RMT_EXVA INTEGER      NOT NULL,
    COD_CONC SMALLINT,
    FEC_PAGO DATE         CHECK (FEC_PAGO IS NULL OR FEC_PAGO GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] 00:00:00'),
    FEC_DESD DATE         CHECK (FEC_DESD IS NULL OR FEC_DESD GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] 00:00:00'),
    FEC_HAST DATE         CHECK (FEC_HAST IS NULL OR FEC_HAST GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] 00:00:00'),
    DIA_LIQU FLOAT,
    BAS_LIQU FLOAT,
    VAL_CONC FLOAT,
    PRIMARY KEY (COD_EMPR, COD_EMPL, NRO_CONT, RMT_EXVA)
);

-- Bonus requests (seniority, services rendered).
CREATE TABLE NM_MBONI (
    COD_EMPR SMALLINT     NOT NULL,
    COD_EMPL FLOAT        NOT NULL,
    NRO_CONT VARCHAR(12)  NOT NULL,
    COD_CONC SMALLINT,
    FEC_PAGO DATE         CHECK (FEC_PAGO IS NULL OR FEC_PAGO GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] 00:00:00'),
    FEC_INIC DATE         CHECK (FEC_INIC IS NULL OR FEC_INIC GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] 00:00:00'),
    FEC_FINA DATE         CHECK (FEC_FINA IS NULL OR FEC_FINA GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] 00:00:00'),
    FEC_RECO DATE         CHECK (FEC_RECO IS NULL OR FEC_RECO GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] 00:00:00'),
    CAN_PAGA FLOAT,
    DIA_TRAB FLOAT,
    VAL_PAGA FLOAT,
    EST_SOLI CHAR(1)
);
CREATE INDEX IX_NM_MBONI_CONT ON NM_MBONI (COD_EMPR, COD_EMPL, NRO_CONT);

-- ====================================================================================================
-- Accounts and entities
-- ====================================================================================================

-- Accounts of a contract at entities (bank, severance fund, pension, health).
CREATE TABLE NM_CUENT (
    COD_EMPR SMALLINT     NOT NULL,
    COD_EMPL FLOAT        NOT NULL,
    NRO_CONT VARCHAR(12)  NOT NULL,
    TIP_ENTI VARCHAR(3)   NOT NULL,
    COD_ENTI SMALLINT,
    COD_SUCU SMALLINT,
    NRO_CUEN VARCHAR(20),            -- width guessed
    CLA_CUEN VARCHAR(20),            -- width guessed
    POR_PRIM FLOAT,
    VAL_TOPR FLOAT,
    POR_APOR FLOAT,
    PRIMARY KEY (COD_EMPR, COD_EMPL, NRO_CONT, TIP_ENTI)
);

-- Account history of a contract.
CREATE TABLE NM_HCUEN (
    COD_EMPR SMALLINT     NOT NULL,
    COD_EMPL FLOAT        NOT NULL,
    NRO_CONT VARCHAR(12)  NOT NULL,
    TIP_ENTI VARCHAR(3)   NOT NULL,
    FEC_MOVI DATE         NOT NULL CHECK (FEC_MOVI GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] 00:00:00'),
    COD_ENTI SMALLINT,
    NRO_CUEN VARCHAR(20),            -- width guessed
    PRIMARY KEY (COD_EMPR, COD_EMPL, NRO_CONT, TIP_ENTI, FEC_MOVI)
);

-- Entities (banks, funds, EPS, AFP) and their branches.
CREATE TABLE NM_ENTID (
    COD_EMPR SMALLINT     NOT NULL,
    TIP_ENTI VARCHAR(3)   NOT NULL,
    COD_ENTI SMALLINT     NOT NULL,
    COD_SUCU SMALLINT     NOT NULL,
    NIT_ENTI VARCHAR(20),            -- width guessed
    NOM_ENTI VARCHAR(80),            -- width guessed
    PRIMARY KEY (COD_EMPR, TIP_ENTI, COD_ENTI, COD_SUCU)
);

-- ====================================================================================================
-- Reviews
-- ====================================================================================================

-- Review assignments: which reviewer contract reviews which employee contract.
CREATE TABLE NM_MREVI (
    COD_EMPR SMALLINT     NOT NULL,
    COD_EMPL FLOAT        NOT NULL,
    NRO_CONT VARCHAR(12)  NOT NULL,
    SEC_UENC INTEGER      NOT NULL,
    COD_REMP FLOAT,
    NRO_RCON VARCHAR(12),
    PRIMARY KEY (COD_EMPR, COD_EMPL, NRO_CONT, SEC_UENC)
);

-- Review decisions; the only table the module updates.
CREATE TABLE NM_DMREV (
    COD_EMPR SMALLINT     NOT NULL,
    COD_EMPL FLOAT        NOT NULL,
    NRO_CONT VARCHAR(12)  NOT NULL,
    SEC_UENC INTEGER      NOT NULL,
    COD_REMP FLOAT        NOT NULL,
    NRO_RCON VARCHAR(12)  NOT NULL,
    EST_APRO CHAR(1),
    OBS_ERVA VARCHAR(150),
    FEC_APRO DATE         CHECK (FEC_APRO IS NULL OR FEC_APRO GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] 00:00:00'),
    ACT_USUA VARCHAR(8),
    ACT_ESTA CHAR(1),
    ACT_HORA DATETIME     CHECK (ACT_HORA IS NULL OR ACT_HORA GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]'),
    PRIMARY KEY (COD_EMPR, COD_EMPL, NRO_CONT, SEC_UENC, COD_REMP, NRO_RCON)
);

-- ====================================================================================================
-- Run logs and process registry (written by the server and the run framework)
-- ====================================================================================================

-- Run error log, one row per company, session, user, program, process date and thread.
CREATE TABLE GN_DLOGE (
    RMT_ERRO INTEGER      NOT NULL PRIMARY KEY, -- the rowid: inserting NULL assigns the next number
    COD_EMPR SMALLINT,
    RMT_LOGP INTEGER,
    COD_USUA VARCHAR(8),
    COD_PROG VARCHAR(8),
    FEC_PROC DATE         CHECK (FEC_PROC IS NULL OR FEC_PROC GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] 00:00:00'),
    RMT_THRD INTEGER,
    TXT_ERRO TEXT,
    ACT_USUA VARCHAR(8),
    ACT_HORA DATETIME     CHECK (ACT_HORA IS NULL OR ACT_HORA GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]'),
    ACT_ESTA CHAR(1)
);

-- Run log header of a session.
CREATE TABLE GN_LOGPR (
    COD_EMPR SMALLINT     NOT NULL,
    RMT_LOGP INTEGER      NOT NULL,
    COD_USUA VARCHAR(8)   NOT NULL,
    COD_PROG VARCHAR(8)   NOT NULL,
    PRIMARY KEY (COD_EMPR, RMT_LOGP, COD_USUA, COD_PROG)
);

-- Flag rows of the database log services.
CREATE TABLE GN_DLOGF (
    COD_EMPR SMALLINT     NOT NULL,
    RMT_FLAG INTEGER      NOT NULL,
    RMT_LOGP INTEGER,
    COD_USUA VARCHAR(8),
    COD_PROG VARCHAR(8),
    FEC_PROC DATE         CHECK (FEC_PROC IS NULL OR FEC_PROC GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] 00:00:00'),
    TXT_FLAG VARCHAR(255),           -- width guessed
    ACT_USUA VARCHAR(8),
    ACT_HORA DATETIME     CHECK (ACT_HORA IS NULL OR ACT_HORA GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]'),
    ACT_ESTA CHAR(1),
    PRIMARY KEY (COD_EMPR, RMT_FLAG)
);

-- Sequence counters per company and table.
CREATE TABLE GN_CORMT (
    COD_EMPR SMALLINT     NOT NULL,
    NOM_TABL VARCHAR(30)  NOT NULL,  -- width guessed
    RMT_MAXI INTEGER,
    PRIMARY KEY (COD_EMPR, NOM_TABL)
);

-- Server process registry: the progress row of a session.
CREATE TABLE GN_RGPRO (
    RMT_IPRO INTEGER      NOT NULL,
    COD_EMPR SMALLINT     NOT NULL,
    COD_EMPL FLOAT,
    NOM_EMPL VARCHAR(128),
    NRO_REGI INTEGER,
    COD_USUA VARCHAR(8)   NOT NULL,
    COD_PROG VARCHAR(8)   NOT NULL,
    RES_RGPR CHAR(1),
    DES_RGPR VARCHAR(255),
    FEC_RGPR DATETIME     CHECK (FEC_RGPR IS NULL OR FEC_RGPR GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]'),
    NUM_RGPR FLOAT,
    PRIMARY KEY (COD_EMPR, RMT_IPRO, COD_PROG, COD_USUA)
);

-- Process totals of a session; only the key is known.
CREATE TABLE GN_TOTRG (
    COD_EMPR SMALLINT     NOT NULL,
    RMT_IPRO INTEGER      NOT NULL,
    COD_PROG VARCHAR(8)   NOT NULL,
    COD_USUA VARCHAR(8)   NOT NULL,
    PRIMARY KEY (COD_EMPR, RMT_IPRO, COD_PROG, COD_USUA)
);

-- ====================================================================================================
-- Tables behind the server's own queries
-- ====================================================================================================

-- Positions of a company.
CREATE TABLE BI_CARGO (
    COD_EMPR SMALLINT     NOT NULL,
    COD_CARG VARCHAR(6)   NOT NULL,
    NOM_CARG VARCHAR(40),
    PRIMARY KEY (COD_EMPR, COD_CARG)
);

-- Identity-document types.
CREATE TABLE GN_DEMPR (
    COD_EMPR SMALLINT     NOT NULL,
    TIP_DOCU CHAR(1)      NOT NULL,
    NOM_TIDO VARCHAR(50),
    PRIMARY KEY (COD_EMPR, TIP_DOCU)
);

-- Days not worked of a contract (unpaid leaves, suspensions, unjustified absences), which the server's
-- worked-days count subtracts.
CREATE TABLE NM_AUSEN (
    COD_EMPR SMALLINT     NOT NULL,
    COD_EMPL FLOAT        NOT NULL,
    NRO_CONT VARCHAR(12)  NOT NULL,
    FEC_INIC DATE         NOT NULL CHECK (FEC_INIC GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] 00:00:00'),
    FEC_FINA DATE         NOT NULL CHECK (FEC_FINA GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] 00:00:00'),
    TIP_AUSE CHAR(1),                -- 'L' unpaid leave, 'S' suspension, 'A' unjustified absence
    PRIMARY KEY (COD_EMPR, COD_EMPL, NRO_CONT, FEC_INIC)
);

-- Users of the application, with their salted password hash.
CREATE TABLE GN_USUAR (
    COD_USUA VARCHAR(8)   NOT NULL,
    COD_EMPL FLOAT,
    NOM_USUA VARCHAR(60),
    TIP_USUA CHAR(1),                -- user type: 'A' administrator, 'U' user
    HAS_CLAV VARCHAR(128) NOT NULL,  -- password hash of salt + password, lower-case hex
    SAL_CLAV VARCHAR(64)  NOT NULL,  -- random salt, lower-case hex
    PRIMARY KEY (COD_USUA),
    CHECK (length(HAS_CLAV) BETWEEN 32 AND 128 AND length(HAS_CLAV) % 2 = 0
           AND HAS_CLAV NOT GLOB '*[^0-9a-f]*'),
    CHECK (length(SAL_CLAV) BETWEEN 16 AND 64 AND length(SAL_CLAV) % 2 = 0
           AND SAL_CLAV NOT GLOB '*[^0-9a-f]*')
);

-- Risk area of a contract.
CREATE TABLE SO_AREAS (
    COD_EMPR SMALLINT     NOT NULL,
    COD_EMPL FLOAT        NOT NULL,
    NRO_CONT VARCHAR(12)  NOT NULL,
    COD_AREA INTEGER,
    NOM_AREA VARCHAR(60),
    PRIMARY KEY (COD_EMPR, COD_EMPL, NRO_CONT)
);

-- Peru configuration of a company.
CREATE TABLE PE_CONFI (
    COD_EMPR SMALLINT     NOT NULL,
    COD_PROE INTEGER,
    PRIMARY KEY (COD_EMPR)
);

-- General configuration variables per variable, country and company (V0000273, V0000437, ...).
CREATE TABLE GN_VCONF (
    COD_VARI VARCHAR(10)  NOT NULL,  -- width guessed
    COD_PAIS SMALLINT     NOT NULL,
    COD_EMPR SMALLINT     NOT NULL,
    VAL_VARI VARCHAR(255),           -- width guessed
    TIP_DATO CHAR(1),
    PRIMARY KEY (COD_VARI, COD_PAIS, COD_EMPR)
);
