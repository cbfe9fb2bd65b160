// The one choice of instruction set. The build compiles the AVX2 form of the
// vector files (*_avx2.cpp) where the compiler and the target can, and then
// sets ZORV_CON_AVX2 to 1; the program runs that form where this CPU has
// AVX2 too, the generic form everywhere else. The two give the same bits.
#pragma once

// The AVX2 form is compiled in and this CPU runs it.
bool UsarAvx2();

// The form of a function to run, chosen when it is called (at start-up for a
// function pointer kept at namespace scope). The AVX2 one is named only where
// it is compiled in, so its declaration needs no guard.
#if ZORV_CON_AVX2
#define ZORV_SEGUN_CPU(generica, avx2) (UsarAvx2() ? (avx2) : (generica))
#else
#define ZORV_SEGUN_CPU(generica, avx2) (generica)
#endif

// A header of templates built into files of both instruction sets puts its
// instances in this inline namespace, named after the file's own set, so the
// instances of one file never stand in for the other's at link time.
#if defined(__AVX2__)
#define ZORV_ISA isa_avx2
#else
#define ZORV_ISA isa_base
#endif
