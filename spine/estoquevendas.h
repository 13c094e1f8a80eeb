/* Entry points of libestoquevendas.so, as the host ERP application calls them.
 *
 * The host loads the library (dlopen), then calls, on its user-interface thread:
 *   DBSync(0, session, 0)              once its database session is open, before any screen;
 *   Ex_F_ConsultaEstoqueVendas(0, 1)   to open the stock-for-sales screen (modal when non-zero),
 *                                      as many times as it likes;
 *   LibExit()                          before it unloads the library (dlclose).
 *
 * The session handle is a pointer to an `oracle::Session` (platform/oracle/session.h) that the host
 * opened, prepared (role, NLS settings, company) and owns; it must stay open until LibExit. Before
 * DBSync the host writes its connection parameters to VELKA.VELKA_SESSION as rows named
 * "*BDE*<PARAMETER>" ("*BDE*SERVER NAME", "*BDE*USER NAME", "*BDE*PASSWORD", "*BDE*LANGUAGE",
 * "*BDE*DEFAULT COMPANY"...) with the value in C_VALUE and their order in N_VALUE; DBSync reads
 * and deletes them.
 *
 * No call ever throws: a failure is shown by the library's error form, or written to standard
 * error when no form can be shown (a library built without its window layer), and the call
 * returns. The library's start-up runs at the first call; its failure is reported by every call.
 */
#pragma once
#include <stdint.h>

#if defined(__GNUC__)
#define ESTOQUEVENDAS_API __attribute__((visibility("default")))
#else
#define ESTOQUEVENDAS_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Only the second argument is used. */
ESTOQUEVENDAS_API void DBSync(int32_t Reserved1, void* SessionHandle, int32_t Reserved3);
/* Reserved is not used; Modal non-zero shows the screen modally and returns when it closes. */
ESTOQUEVENDAS_API void Ex_F_ConsultaEstoqueVendas(int32_t Reserved, uint8_t Modal);
ESTOQUEVENDAS_API void LibExit(void);

typedef void (*DBSyncProc)(int32_t, void*, int32_t);
typedef void (*Ex_F_ConsultaEstoqueVendasProc)(int32_t, uint8_t);
typedef void (*LibExitProc)(void);

#ifdef __cplusplus
}
#endif
