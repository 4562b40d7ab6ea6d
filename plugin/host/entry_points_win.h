#pragma once
#include "host/host_records.h"

void PELM_CDECL VisConfig(HostVisModule* module);
int32_t PELM_CDECL VisInit(HostVisModule* module);
int32_t PELM_CDECL VisRender(HostVisModule* module);
void PELM_CDECL VisQuit(HostVisModule* module);
HostVisModule* PELM_CDECL VisGetModule(int32_t index);

extern "C" __declspec(dllexport) HostVisHeader* PELM_CDECL marluneVisGetHeader();
