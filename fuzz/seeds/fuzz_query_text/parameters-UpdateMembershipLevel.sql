PARAMETERS prmMembershipLevel Text, prmID Long;
UPDATE Membership
SET Membership.MembershipLevel = [prmMembershipLevel]
WHERE (((Membership.ID)=[prmID]));