// Review assignments and decisions of the companies that review their settlements, and the users of the
// application with their salted password hashes.

#include "appserver/Passwords.h"
#include "db/DemoData.h"
#include "db/demo_generator/DemoWorld.h"

namespace db::demo {
namespace {

// Every due contract goes to the first reviewer, every second one also to the second. Most decisions are
// still pending; some were approved and a few rejected with their reason.
void WriteReviews(TWorld& world, const TCompanyState& company)
{
    static const TTable mrevi{"NM_MREVI",
                              {"COD_EMPR", "COD_EMPL", "NRO_CONT", "SEC_UENC", "COD_REMP", "NRO_RCON"}};
    static const TTable dmrev{"NM_DMREV",
                              {"COD_EMPR", "COD_EMPL", "NRO_CONT", "SEC_UENC", "COD_REMP", "NRO_RCON",
                               "EST_APRO", "OBS_ERVA", "FEC_APRO", "ACT_USUA", "ACT_ESTA", "ACT_HORA"}};
    static const std::vector<const char16_t*> rejections = {
        u"Falta el soporte de las horas extras del último periodo.",
        u"Revisar la base de la prima: no incluye las comisiones.",
        u"La fecha de retiro no coincide con la carta de renuncia."};
    const std::vector<TReviewer>& reviewers = Reviewers();
    // One counter per reviewer, starting again for each company, because the reviewers get
    // different numbers of contracts. For three due contracts the first reviewer's rows are
    // numbered 1, 2, 3 and the second's 1, 2, without a gap for the contract skipped.
    std::vector<int> sequences(reviewers.size(), 0);
    for (std::size_t index = 0; index < company.DueContracts.size(); ++index) {
        const TContractKey& reviewed = company.DueContracts[index];
        for (std::size_t reviewer = 0; reviewer < reviewers.size(); ++reviewer) {
            // The skip comes before the counter and the draws, so a contract not assigned uses up
            // neither a number nor a random value.
            if (reviewer > 0 && index % 2 == 1)
                continue;
            const int sequence = ++sequences[reviewer];
            const double employee = reviewers[reviewer].Employee;
            const QString& contract = company.ReviewerContracts[reviewer];
            world.Writer.Insert(mrevi, {company.Spec->Code, employee, contract, sequence, reviewed.Employee,
                                        reviewed.Contract});
            // Of the ten equally likely values, 0 to 5 leave the review pending, 6 to 8 approve it
            // and 9 rejects it: 60, 30 and 10 per cent.
            const int decision = world.Random.Below(10);
            const bool decided = decision >= 6;
            const bool rejected = decision == 9;
            // The time is drawn for pending reviews too, although it is then not written. Drawing
            // it only when decided would shift all later draws of the seed.
            const QDateTime when(DemoProcessDate(), DrawTime(world.Random, 8, 17));
            world.Writer.Insert(dmrev, {company.Spec->Code, employee, contract, sequence, reviewed.Employee,
                                        reviewed.Contract, decided ? TValue(rejected ? u"R" : u"A") : nullptr,
                                        rejected ? TValue(world.Random.Pick(rejections)) : nullptr,
                                        decided ? TValue(DemoProcessDate()) : nullptr,
                                        decided ? TValue(reviewers[reviewer].User) : nullptr,
                                        decided ? u"M" : u"A", decided ? TValue(when) : nullptr});
        }
    }
}

// Salts come from the seeded generator as well, so that the same seed and password give the same rows.
QString DrawSalt(TRandom& random)
{
    // Two 64-bit draws make 16 bytes, or 32 hexadecimal digits. Shifting takes the lowest byte
    // first whatever the machine's byte order: 0x0102 starts with 02, then 01.
    QByteArray salt;
    for (int part = 0; part < 2; ++part) {
        const quint64 bits = random.Next();
        for (int shift = 0; shift < 64; shift += 8)
            salt.append(static_cast<char>((bits >> shift) & 0xFF));
    }
    return QString::fromLatin1(salt.toHex());
}

void WriteUsers(TWorld& world, const QString& password)
{
    static const TTable usuar{"GN_USUAR",
                              {"COD_USUA", "COD_EMPL", "NOM_USUA", "TIP_USUA", "HAS_CLAV", "SAL_CLAV"}};
    struct TUser {
        const char16_t* Code;
        TValue Employee;
        QString Name;
        const char16_t* Type;
    };
    // These two users belong to no employee, hence the null. NOMINA is also the user ClerkUser()
    // puts on the settlement rows, so the two codes must stay equal.
    std::vector<TUser> users = {{u"ADMIN", nullptr, QStringLiteral("ADMINISTRADOR DEL SISTEMA"), u"A"},
                                {u"NOMINA", nullptr, QStringLiteral("AUXILIAR DE NOMINA"), u"U"}};
    for (const TReviewer& reviewer : Reviewers())
        users.push_back(
            {reviewer.User, reviewer.Employee,
             QString::fromUtf16(reviewer.FirstNames) + u' ' + QString::fromUtf16(reviewer.Surnames), u"U"});
    for (const TUser& user : users) {
        // All users share one password, so a salt of their own is what makes their hashes differ.
        // The salt is stored beside the hash because checking a password needs it again.
        const QString salt = DrawSalt(world.Random);
        world.Writer.Insert(usuar, {user.Code, user.Employee, user.Name, user.Type,
                                    appserver::PasswordHash(password, salt), salt});
    }
}

} // namespace

// Needs the due contracts and reviewer contracts of all companies to be filled in already. The
// users come last and draw from the same stream, so a different number of reviews also changes
// their salts.
void WriteReviewsAndUsers(TWorld& world, const QString& password)
{
    for (const TCompanyState& company : world.Companies)
        if (company.Spec->Reviews)
            WriteReviews(world, company);
    WriteUsers(world, password);
}

} // namespace db::demo
