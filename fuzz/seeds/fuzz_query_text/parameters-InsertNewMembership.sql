PARAMETERS prmLastName Text(255), prmFirstName Text(255), prmMembershipLevel Text(255);
INSERT INTO Membership (LastName, FirstName, MembershipLevel)
VALUES ([prmLastName], [prmFirstName], [prmMembershipLevel]);