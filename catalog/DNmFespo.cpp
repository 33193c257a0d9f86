#include "catalog/DNmFespo.h"

TDtmNmFespo* DtmNmFespo = nullptr;
