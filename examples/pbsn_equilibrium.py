# Pb-Sn at 500 K and x(Sn) = 0.3 through the shared library: prints the stable phases and their amounts.
# Usage: python3 pbsn_equilibrium.py LIBRARY DATABASE_BASE_PATH
import ctypes as C, sys
if len(sys.argv) != 3:
    print("usage: python3 pbsn_equilibrium.py LIBRARY DATABASE_BASE_PATH\n"
          "  LIBRARY             the shared library, e.g. build/lib/libkalvor_vireon.so\n"
          "  DATABASE_BASE_PATH  a database of the Pb-Sn example, e.g. ./pbsn", file=sys.stderr)
    sys.exit(2)
kv, i, d, s = C.CDLL(sys.argv[1]), lambda v: C.byref(C.c_int32(v)), lambda v: C.byref(C.c_double(v)), C.c_int32()
kv.initialise_kalvor_dll(i(2), b" ", 1, b" ", 1, b" ", 1)
kv.kv_add_available_dbase(sys.argv[2].encode(), len(sys.argv[2]), i(0), C.byref(s)); kv.kv_add_chosen_dbase_num(i(1), i(0), C.byref(s))
kv.kv_search_for_system(b"Pb,Sn", 5, C.byref(C.c_int32()), C.byref(s)); kv.kv_save_mpi_file(b"pbsn.mpi", 8, C.byref(s))
kv.open_mpi_file(b"pbsn.mpi", 8, b" ", 1, C.byref(s)); kv.set_init_component_amount(i(1), d(0.7)); kv.set_init_component_amount(i(2), d(0.3))
kv.set_temperature(d(500.0)); kv.compute_equilibrium(); kv.phase_amount.restype = C.c_double; name = C.create_string_buffer(80)
for k in range(1, kv.equil_no_of_phases() + 1):
    p = kv.phase_present_at_equilibrium(i(k)); kv.act_phase_name(name, 80, i(p)); print(name.raw.decode().strip(), "%.6f mol" % kv.phase_amount(i(p), i(0), i(2)))
kv.deinitialise_kalvor()
