# Pb-Sn at 500 K and x(Sn) = 0.3 through the shared library: prints the stable phases and their amounts.
# Usage: python3 pbsn_equilibrium.py LIBRARY DATABASE_BASE_PATH
import ctypes as C
from pbsn_library import open_pbsn, i, d
kv = open_pbsn()
kv.set_temperature(d(500.0)); kv.compute_equilibrium(); kv.phase_amount.restype = C.c_double; name = C.create_string_buffer(80)
for k in range(1, kv.equil_no_of_phases() + 1):
    p = kv.phase_present_at_equilibrium(i(k)); kv.act_phase_name(name, 80, i(p)); print(name.raw.decode().strip(), "%.6f mol" % kv.phase_amount(i(p), i(0), i(2)))
kv.deinitialise_kalvor()
