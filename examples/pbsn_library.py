# What the Pb-Sn examples and their checks do first through the shared library (standard ctypes only): check the two
# arguments, start the library, search Pb-Sn in the example database, save and open its system data
# file (with a results file when one is named) and set 0.7 mol Pb and 0.3 mol Sn.
import ctypes as C, os, sys

def i(v): return C.byref(C.c_int32(v))
def d(v): return C.byref(C.c_double(v))

def open_pbsn(results=b" ", argv=None):
    argv = argv or sys.argv
    if len(argv) != 3:
        print("usage: python3 %s LIBRARY DATABASE_BASE_PATH\n"
              "  LIBRARY             the shared library, e.g. build/lib/libkalvor_vireon.so\n"
              "  DATABASE_BASE_PATH  a database of the Pb-Sn example, e.g. ./pbsn" % os.path.basename(argv[0]),
              file=sys.stderr)
        sys.exit(2)
    kv, s = C.CDLL(argv[1]), C.c_int32()
    kv.initialise_kalvor_dll(i(2), b" ", 1, b" ", 1, b" ", 1)
    kv.kv_add_available_dbase(argv[2].encode(), len(argv[2]), i(0), C.byref(s)); kv.kv_add_chosen_dbase_num(i(1), i(0), C.byref(s))
    kv.kv_search_for_system(b"Pb,Sn", 5, C.byref(C.c_int32()), C.byref(s)); kv.kv_save_mpi_file(b"pbsn.mpi", 8, C.byref(s))
    kv.open_mpi_file(b"pbsn.mpi", 8, results, len(results), C.byref(s))
    kv.set_init_component_amount(i(1), d(0.7)); kv.set_init_component_amount(i(2), d(0.3))
    return kv
