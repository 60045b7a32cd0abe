// The readers of the older, temperature-polynomial unary forms: one
// constant per species (RDUN0), four coefficients of 1, T, T^2, T^3
// (RDUN05), or a count m (0..6) and the first m coefficients of 1, T,
// T ln T, T^2, T^3, 1/T (RDUN1). One record per species of the phase; each
// record may start with a database-name line when the names switch is on.
//
// Every call registers one unary block of N datasets; each record advances
// the unary-entry count and takes the new count as its dataset number (the
// database name is stored there). Values go into the caller's arrays behind
// its indices, which are advanced past what was stored and are not rolled
// back after a failure.
//
// STATUS: in, non-zero = names switch on; out, 0 done, 1 capacity exceeded
// (the caller reports it), 2 (RDUN1) a count outside 0..6, 5 end of file,
// 5 + k read error k. IN is the data-file unit; IOUT the echo unit (the
// results listing), written at print level IPRINT 2 or more.
#pragma once

#include <cstdint>

#include "datafile/data_pool.h"

namespace kv {

/// Reader status values shared by the record readers.
constexpr int READER_DONE = 0;
constexpr int READER_CAPACITY = 1;
constexpr int READER_BAD_COUNT = 2;
constexpr int READER_NO_298_RANGE = 3;
constexpr int READER_FAILED_REPORTED = 4;
constexpr int READER_END_OF_FILE = 5;

/// The reader status of a failed read of the file (-1 end of file, k > 0 error k).
int reader_status_of_read(int io_status);

/// N constants into R from RINDEX; N + RINDEX - 1 must not exceed CAPACITY.
void RDUN0(int IN, int IOUT, int IPRINT, int N, int CAPACITY, int& RINDEX, DataPool<double> R, int& STATUS);

/// N records of four coefficients into R; before each record RINDEX + 3
/// must not exceed CAPACITY.
void RDUN05(int IN, int IOUT, int IPRINT, int N, int CAPACITY, int& RINDEX, DataPool<double> R, int& STATUS);

/// N records of a count m (into I at IINDEX) and m coefficients (into R at
/// RINDEX). IINDEX must not exceed ICAPACITY, RINDEX + m - 1 not RCAPACITY.
void RDUN1(int IN, int IOUT, int IPRINT, int N, int ICAPACITY, int RCAPACITY, int& IINDEX, int& RINDEX,
           DataPool<std::int32_t> I, DataPool<double> R, int& STATUS);

}  // namespace kv
