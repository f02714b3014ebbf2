#include "core/config/KnownBinaries.h"

#include "core/utils/Errors.h"

using namespace orchestrator::v1;

namespace {

OsMap osMap(const QString &linux, const QString &macos, const QString &windows) {
    OsMap m;
    m.insert(OS::Linux, linux);
    m.insert(OS::MacOS, macos);
    m.insert(OS::Windows, windows);
    return m;
}

DirectoryConfig folders(const QString &linux, const QString &macos, const QString &windows) {
    return DirectoryConfig{allNetworks(osMap(linux, macos, windows))};
}

DirectoryConfig folders(const QString &name) { return DirectoryConfig{allPlatforms(name)}; }

MetadataConfig makeMetadata(DownloadConfig download, std::optional<DownloadConfig> alternative = std::nullopt,
                        bool inAppFolder = false) {
    MetadataConfig m(std::make_shared<const DownloadConfig>(std::move(download)),
                     alternative ? std::make_shared<const DownloadConfig>(std::move(*alternative)) : nullptr);
    m.inAppFolder = inAppFolder;
    return m;
}

DownloadConfig recipe(const QString &binary, const QString &linux, const QString &macos, const QString &windows) {
    DownloadConfig d;
    d.binary = binary;
    d.files = allNetworks(osMap(linux, macos, windows));
    return d;
}

// The maker's release archives: "X6-S<slot>-<Product>-latest-<target>.zip".
DownloadConfig releaseRecipe(const QString &binary, int slot, const QString &product) {
    const QString stem = QStringLiteral("X6-S%1-%2-latest-").arg(slot).arg(product);
    return recipe(binary, stem + QStringLiteral("x86_64-unknown-linux-gnu.zip"),
                  stem + QStringLiteral("x86_64-apple-darwin.zip"), stem + QStringLiteral("x86_64-pc-windows-gnu.zip"));
}

// The maker's test builds, unpacked into a folder named after the chain.
DownloadConfig testBuildRecipe(const QString &binary, const QString &build, bool windowsBuild = true) {
    DownloadConfig d = recipe(binary, QStringLiteral("test-%1-x86_64-unknown-linux-gnu.zip").arg(build),
                              QStringLiteral("test-%1-x86_64-apple-darwin.zip").arg(build),
                              windowsBuild ? QStringLiteral("test-%1-x86_64-windows.exe").arg(build) : QString());
    d.extractSubfolder = allNetworks(osMap(binary, QString(), QString()));
    return d;
}

const QString kNamingSystem =
    QStringLiteral("A decentralized naming system, built to replace the central domain-name authority");

BinaryArgs withoutBootArgs(BinaryArgs args) {
    args.extraBootArgs.reset();
    return args;
}

QList<QRegularExpression> patterns(std::initializer_list<const char *> texts) {
    QList<QRegularExpression> out;
    for (const char *t : texts) out.append(QRegularExpression(QString::fromLatin1(t)));
    return out;
}

} // namespace

// ---- Layer-1 backends and tools ----

BitcoinCore::BitcoinCore(BinaryArgs args)
    : KnownBinary(withoutBootArgs(std::move(args)),
                  BinaryDefaults{
                      QStringLiteral("Bitcoin Core"), QStringLiteral("30.2"), QStringLiteral("Bitcoin Core"),
                      QStringLiteral("https://github.com/bitcoin/bitcoin"), 0, 1,
                      [] {
                          DirectoryConfig d = folders(QStringLiteral(".yssel"), QStringLiteral("Yssel"),
                                                      QStringLiteral("Yssel"));
                          d.binary.insert(BITCOIN_NETWORK_MAINNET, osMap(QStringLiteral(".bitcoin"),
                                                                         QStringLiteral("Bitcoin"),
                                                                         QStringLiteral("Bitcoin")));
                          return d;
                      },
                      [] {
                          return makeMetadata(recipe(QStringLiteral("bitcoind"),
                                                 QStringLiteral("bitcoin-30.2-x86_64-linux-gnu.tar.gz"),
                                                 QStringLiteral("bitcoin-30.2-x86_64-apple-darwin.tar.gz"),
                                                 QStringLiteral("bitcoin-30.2-win64.zip")));
                      },
                  }) {}

QList<QRegularExpression> BitcoinCore::startupLogPatterns() const {
    return patterns({
        R"(init message:)",
        R"(Verifying last \d+ blocks)",
        R"(Verification progress: \d+%)",
        R"(Verification: No coin database inconsistencies)",
        R"(Loading block index)",
        R"(Done loading)",
        R"(Synchronizing blockheaders)",
        R"(Rescan completed in)",
        R"(Rescan started from block)",
    });
}

Enforcer::Enforcer(BinaryArgs args)
    : KnownBinary(withoutBootArgs(std::move(args)),
                  BinaryDefaults{
                      QStringLiteral("Wardline Enforcer"), QStringLiteral("0.1.0"),
                      QStringLiteral("Manages cravel validation rules"),
                      QStringLiteral("https://github.com/corvanth/wardline-enforcer"), 50051, 1,
                      [] { return folders(QStringLiteral("wardline_enforcer")); },
                      [] {
                          return makeMetadata(recipe(
                              QStringLiteral("wardline-enforcer"),
                              QStringLiteral("wardline-enforcer-latest-x86_64-unknown-linux-gnu.zip"),
                              QStringLiteral("wardline-enforcer-latest-x86_64-apple-darwin.zip"),
                              QStringLiteral("wardline-enforcer-latest-x86_64-pc-windows-gnu.zip")));
                      },
                  }) {}

QList<QRegularExpression> Enforcer::startupLogPatterns() const {
    return patterns({
        R"(Starting up wardline_enforcer)",
        R"(verified mainchain REST server is enabled)",
        R"(verified mainchain REST server at)",
        R"(created mainchain JSON-RPC client)",
        R"(Connected to mainchain client network=\w+ blocks=\d+)",
        R"(Created validator DBs in)",
        R"(Instantiating \w+ wallet)",
        R"(creating esplora client esplora_url=)",
        R"(esplora client initialized height=\d+)",
        R"(Created database connection to)",
        R"(Loaded existing BDK wallet)",
        R"(wallet inner: wired together components)",
        R"(Listening for JSON-RPC on)",
        R"(Listening for gRPC on)",
        R"(Connected to ZMQ server)",
        R"(Reached main tip at height \d+!)",
        R"(Synced \d+ headers in)",
        R"(starting batched sync)",
        R"(Synced batch of \d+ blocks in)",
        R"(Synced \d+ blocks in)",
        R"(enforcer synced to tip!)",
        R"(Initial mempool sync complete)",
        R"(initial_mempool_sync:)",
    });
}

Dorvane::Dorvane(BinaryArgs args)
    : KnownBinary(withoutBootArgs(std::move(args)),
                  BinaryDefaults{
                      QStringLiteral("Dorvane"), QStringLiteral("latest"),
                      QStringLiteral("GUI for managing cravel operations"),
                      QStringLiteral("https://github.com/corvanth/dorvane"), 30301, 1,
                      [] {
                          return folders(QStringLiteral("dorvane"), QStringLiteral("dorvane"),
                                         QStringLiteral("10520Corvanth/Dorvane"));
                      },
                      [] { return makeMetadata(recipe(QStringLiteral("dorvaned"), QString(), QString(), QString())); },
                  }) {}

Craveld::Craveld(BinaryArgs args)
    : KnownBinary(withoutBootArgs(std::move(args)),
                  BinaryDefaults{
                      QStringLiteral("Craveld"), QStringLiteral("latest"),
                      QStringLiteral("Sidechain orchestrator daemon"),
                      QStringLiteral("https://github.com/corvanth/craveld"), 30400, 1,
                      [] { return folders(QStringLiteral("craveld")); },
                      [] { return makeMetadata(recipe(QStringLiteral("craveld"), QString(), QString(), QString())); },
                  }) {}

Pellixd::Pellixd(BinaryArgs args)
    : KnownBinary(withoutBootArgs(std::move(args)),
                  BinaryDefaults{
                      QStringLiteral("Pellixd"), QStringLiteral("latest"),
                      QStringLiteral("Pellix sidechain orchestrator daemon"),
                      QStringLiteral("https://github.com/corvanth/pellixd"), 30303, 1,
                      [] { return folders(QStringLiteral("pellix")); },
                      [] { return makeMetadata(recipe(QStringLiteral("pellixd"), QString(), QString(), QString())); },
                  }) {}

GRPCurl::GRPCurl(BinaryArgs args)
    : KnownBinary(withoutBootArgs(std::move(args)),
                  BinaryDefaults{
                      QStringLiteral("grpcurl"), QStringLiteral("latest"),
                      QStringLiteral("Command-line tool for interacting with gRPC servers"),
                      QStringLiteral("https://github.com/fullstorydev/grpcurl"), 0, 0,
                      [] { return folders(QStringLiteral("grpcurl")); },
                      [] {
                          return makeMetadata(recipe(QStringLiteral("grpcurl"),
                                                 QStringLiteral(R"(grpcurl_\d+\.\d+\.\d+_linux_x86_64\.tar\.gz)"),
                                                 QStringLiteral(R"(grpcurl_\d+\.\d+\.\d+_osx_x86_64\.tar\.gz)"),
                                                 QStringLiteral(R"(grpcurl_\d+\.\d+\.\d+_windows_x86_64\.zip)")));
                      },
                  }) {}

// ---- Sidechains ----

Kalvo::Kalvo(BinaryArgs args)
    : KnownBinary(std::move(args),
                  BinaryDefaults{
                      QStringLiteral("Kalvo"), QStringLiteral("latest"),
                      QStringLiteral("Large & growing blocksize, plus fraud proofs"),
                      QStringLiteral("https://github.com/corvanth/kalvo"), 6009, 2,
                      [] { return folders(QStringLiteral("kalvo"), QStringLiteral("Kalvo"), QStringLiteral("kalvo")); },
                      [] {
                          return makeMetadata(releaseRecipe(QStringLiteral("kalvo"), 9, QStringLiteral("Kalvo")),
                                          testBuildRecipe(QStringLiteral("kalvo"), QStringLiteral("kalvo")));
                      },
                  }) {}
int Kalvo::slot() const { return 9; }
quint32 Kalvo::color() const { return 0xFF5400AA; }

Calbrys::Calbrys(BinaryArgs args)
    : KnownBinary(std::move(args),
                  BinaryDefaults{
                      QStringLiteral("Calbrys"), QStringLiteral("latest"), kNamingSystem,
                      QStringLiteral("https://github.com/corvanth/calbrys"), 6002, 2,
                      [] { return folders(QStringLiteral("plain_calbrys")); },
                      [] {
                          return makeMetadata(releaseRecipe(QStringLiteral("calbrys"), 2, QStringLiteral("Calbrys")),
                                          testBuildRecipe(QStringLiteral("calbrys"), QStringLiteral("calbrys")));
                      },
                  }) {}
int Calbrys::slot() const { return 2; }
quint32 Calbrys::color() const { return 0xFF2AB517; }

Ridovuvi::Ridovuvi(BinaryArgs args)
    : KnownBinary(std::move(args),
                  BinaryDefaults{
                      QStringLiteral("Ridovuvi"), QStringLiteral("latest"), kNamingSystem,
                      QStringLiteral("https://github.com/corvanth/ridovuvi"), 6004, 2,
                      [] { return folders(QStringLiteral("plain_ridovuvi")); },
                      [] {
                          // The test build is published under the frontend's name.
                          return makeMetadata(releaseRecipe(QStringLiteral("ridovuvi"), 4, QStringLiteral("Ridovuvi")),
                                          testBuildRecipe(QStringLiteral("ridovuvi"), QStringLiteral("velmoras")));
                      },
                  }) {}
int Ridovuvi::slot() const { return 4; }
quint32 Ridovuvi::color() const { return 0xFF0D7FFF; }

Hestrin::Hestrin(BinaryArgs args)
    : KnownBinary(std::move(args),
                  BinaryDefaults{
                      QStringLiteral("Hestrin"), QStringLiteral("latest"),
                      QStringLiteral("Bitcoin Mirrowen prediction market sidechain"),
                      QStringLiteral("https://github.com/corvanth/hestrin"), 6013, 2,
                      [] { return folders(QStringLiteral("hestrin_dc")); },
                      [] {
                          return makeMetadata(releaseRecipe(QStringLiteral("hestrin"), 13, QStringLiteral("Hestrin")),
                                          testBuildRecipe(QStringLiteral("hestrin"), QStringLiteral("hestrin")));
                      },
                  }) {}
int Hestrin::slot() const { return 13; }
quint32 Hestrin::color() const { return 0xFFF7931E; }

Zerith::Zerith(BinaryArgs args)
    : KnownBinary(std::move(args),
                  BinaryDefaults{
                      QStringLiteral("Zerith"), QStringLiteral("latest"), QStringLiteral("Zerith sidechain"),
                      QStringLiteral("https://github.com/corvanth/zerith"), 6099, 2,
                      [] { return folders(QStringLiteral("zerith")); },
                      [] {
                          return makeMetadata(releaseRecipe(QStringLiteral("zerith"), 99, QStringLiteral("Zerith")),
                                          testBuildRecipe(QStringLiteral("zerith"), QStringLiteral("zerith")));
                      },
                  }) {}
int Zerith::slot() const { return 99; }
quint32 Zerith::color() const { return 0xFF5400AA; }

Traviso::Traviso(BinaryArgs args)
    : KnownBinary(std::move(args),
                  BinaryDefaults{
                      QStringLiteral("Traviso"), QStringLiteral("latest"), QStringLiteral("Traviso sidechain"),
                      QStringLiteral("https://github.com/corvanth/traviso"), 6255, 2,
                      [] { return folders(QStringLiteral("traviso")); },
                      [] {
                          return makeMetadata(releaseRecipe(QStringLiteral("traviso"), 255, QStringLiteral("Traviso")),
                                          testBuildRecipe(QStringLiteral("traviso"), QStringLiteral("traviso")));
                      },
                  }) {}
int Traviso::slot() const { return 255; }
quint32 Traviso::color() const { return 0xFFF7931E; }

Pellix::Pellix(BinaryArgs args)
    : KnownBinary(std::move(args),
                  BinaryDefaults{
                      QStringLiteral("Pellix"), QStringLiteral("0.1.0"), QStringLiteral("Pellix Sidechain"),
                      QStringLiteral("https://github.com/pellix-labs/kalvo-brae"), 6098, 2,
                      [] { return folders(QStringLiteral("kalvo-brae")); },
                      [] {
                          return makeMetadata(
                              recipe(QStringLiteral("kalvo-brae"),
                                     QStringLiteral(R"(kalvo-brae-\d+\.\d+\.\d+-x86_64-unknown-linux-gnu)"),
                                     QStringLiteral(R"(kalvo-brae-\d+\.\d+\.\d+-x86_64-apple-darwin)"), QString()),
                              testBuildRecipe(QStringLiteral("pellix"), QStringLiteral("pellix"), false));
                      },
                  }) {}
int Pellix::slot() const { return 98; }
quint32 Pellix::color() const { return 0xFF0D7FFF; }

Jantro::Jantro(BinaryArgs args)
    : KnownBinary(std::move(args),
                  BinaryDefaults{
                      QStringLiteral("Jantro"), QStringLiteral("0.2.2"), QStringLiteral("Jantro game sidechain"),
                      QStringLiteral("https://github.com/jantro-games/jantro"), 6088, 2,
                      [] { return folders(QStringLiteral("jantro")); },
                      [] {
                          return makeMetadata(recipe(QStringLiteral("jantro-node"),
                                                 QStringLiteral("jantro-node-v0.2.2-x86_64-unknown-linux-gnu.zip"),
                                                 QStringLiteral("jantro-node-v0.2.2-x86_64-apple-darwin.zip"),
                                                 QStringLiteral("jantro-node-v0.2.2-x86_64-pc-windows-gnu.zip")));
                      },
                  }) {}
int Jantro::slot() const { return 88; }
quint32 Jantro::color() const { return 0xFF4CAF50; }

Ulvee::Ulvee(BinaryArgs args)
    : KnownBinary(std::move(args),
                  BinaryDefaults{
                      QStringLiteral("Grenholt Accord"), QStringLiteral("29.4.0"),
                      QStringLiteral("Covenant sidechain: CTV, CAT, CSFS, APO, CCV"),
                      QStringLiteral("https://github.com/grenholt/ulvee"), 18743, 2,
                      [] { return folders(QStringLiteral("ulvee")); },
                      [] {
                          return makeMetadata(recipe(QStringLiteral("ulvee"),
                                                 QStringLiteral(R"(X6-S1-ULVEE-.+-x86_64-unknown-linux-gnu\.zip)"),
                                                 QStringLiteral(R"(X6-S1-ULVEE-.+-x86_64-apple-darwin\.zip)"),
                                                 QStringLiteral(R"(X6-S1-ULVEE-.+-x86_64-w64-msvc\.zip)")),
                                          std::nullopt, true);
                      },
                  }) {}
int Ulvee::slot() const { return 1; }
quint32 Ulvee::color() const { return 0xFFFF9800; }

BinaryPtr makeBinary(BinaryType type, BinaryArgs args) {
    switch (type) {
    case BINARY_TYPE_BITCOIND: return std::make_shared<BitcoinCore>(std::move(args));
    case BINARY_TYPE_ENFORCER: return std::make_shared<Enforcer>(std::move(args));
    case BINARY_TYPE_DORVANED: return std::make_shared<Dorvane>(std::move(args));
    case BINARY_TYPE_CRAVELD: return std::make_shared<Craveld>(std::move(args));
    case BINARY_TYPE_PELLIXD: return std::make_shared<Pellixd>(std::move(args));
    case BINARY_TYPE_GRPCURL: return std::make_shared<GRPCurl>(std::move(args));
    case BINARY_TYPE_KALVO: return std::make_shared<Kalvo>(std::move(args));
    case BINARY_TYPE_CALBRYS: return std::make_shared<Calbrys>(std::move(args));
    case BINARY_TYPE_RIDOVUVI: return std::make_shared<Ridovuvi>(std::move(args));
    case BINARY_TYPE_HESTRIN: return std::make_shared<Hestrin>(std::move(args));
    case BINARY_TYPE_ZERITH: return std::make_shared<Zerith>(std::move(args));
    case BINARY_TYPE_TRAVISO: return std::make_shared<Traviso>(std::move(args));
    case BINARY_TYPE_PELLIX: return std::make_shared<Pellix>(std::move(args));
    case BINARY_TYPE_JANTRO: return std::make_shared<Jantro>(std::move(args));
    case BINARY_TYPE_ULVEE: return std::make_shared<Ulvee>(std::move(args));
    default: break;
    }
    throw StateError(("unsupported BinaryType: " + binaryTypeName(type)).toStdString());
}

BinaryPtr defaultBinaryFor(BinaryType type) { return makeBinary(type); }
