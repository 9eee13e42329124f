// The NetBIOS control block and the records its commands fill, as the network library's Netbios
// function takes them. The platform's network library (netapi32.dll) answers for one adapter when
// ZPLAT_NETBIOS_ADAPTER gives its address, else for none.
#pragma once

#include "windef.h"

#define NCBNAMSZ 16
#define MAX_LANA 254

#define NCBRESET 0x32
#define NCBASTAT 0x33
#define NCBENUM 0x37

#define NRC_GOODRET 0x00

typedef struct _NCB {
  UCHAR ncb_command;
  UCHAR ncb_retcode;
  UCHAR ncb_lsn;
  UCHAR ncb_num;
  UCHAR* ncb_buffer;
  WORD ncb_length;
  UCHAR ncb_callname[NCBNAMSZ];
  UCHAR ncb_name[NCBNAMSZ];
  UCHAR ncb_rto;
  UCHAR ncb_sto;
  void(CALLBACK* ncb_post)(struct _NCB*);
  UCHAR ncb_lana_num;
  UCHAR ncb_cmd_cplt;
  UCHAR ncb_reserve[18];
  HANDLE ncb_event;
} NCB, *PNCB;

typedef struct _LANA_ENUM {
  UCHAR length;
  UCHAR lana[MAX_LANA + 1];
} LANA_ENUM, *PLANA_ENUM;

#ifdef __cplusplus
static_assert(sizeof(NCB) == 96);
static_assert(sizeof(LANA_ENUM) == 256);
#endif
