// Line assembly and reading of the instrument's stream: lines per second through the assembler
// and analyser_ligne, with the bytes arriving in chunks the size of typical serial reads.

#include <benchmark/benchmark.h>

#include "instrument/protocole.h"

namespace {

// Times step by 0.1 and voltages climb from 0 to 5 in 1023 steps, then wrap: i = 1023 gives
// "102.300 5.000", i = 1024 gives "102.400 0.000".
QByteArray flux(int lignes) {
    QByteArray b;
    for (int i = 0; i < lignes; ++i)
        b += QByteArray::number(i * 0.1, 'f', 3) + ' ' + QByteArray::number((i % 1024) * 5.0 / 1023, 'f', 3) + "\r\n";
    return b;
}

void BM_assemblage_et_lecture(benchmark::State& state) {
    const int taille_bloc = int(state.range(0));
    const int nombre = 10000;
    const QByteArray octets = flux(nombre);
    double somme = 0;
    for (auto _ : state) {
        AssembleurLignes a;
        for (qsizetype debut = 0; debut < octets.size(); debut += taille_bloc) {
            // The last chunk is cut to the bytes left, because sliced() must stay inside the view.
            a.ajouter(QByteArrayView(octets).sliced(debut, std::min<qsizetype>(taille_bloc, octets.size() - debut)));
            // A chunk may complete no line (1 byte) or many (4096 bytes), so finished lines are
            // drained before the next chunk.
            while (auto l = a.ligne_suivante()) {
                const auto r = analyser_ligne(*l);
                somme += r.mesure.tension;
            }
        }
    }
    // Using the sum keeps the compiler from dropping the parsing.
    benchmark::DoNotOptimize(somme);
    state.SetItemsProcessed(state.iterations() * nombre);
    state.SetBytesProcessed(state.iterations() * octets.size());
}
BENCHMARK(BM_assemblage_et_lecture)->Arg(1)->Arg(16)->Arg(64)->Arg(4096);

void BM_decoupage(benchmark::State& state) {
    // Goes straight to the parser, without the assembler, so the line ending is a bare \r.
    const QByteArray ligne = "  1234.567\t2.483 extra field\r";
    for (auto _ : state) benchmark::DoNotOptimize(analyser_ligne(ligne));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_decoupage);

}  // namespace

BENCHMARK_MAIN();
